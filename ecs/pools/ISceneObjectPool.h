#pragma once

namespace Engine::Scene {
class Component;
}

namespace Orv::Ecs {

// A pool seen from the entity side: gives a pooled view back.
class ISceneObjectPool {
public:
    virtual ~ISceneObjectPool() = default;
    virtual void Release(Engine::Scene::Component* view) = 0;
};

} // namespace Orv::Ecs
