#pragma once

#include <memory>

namespace Engine::Scene {
class Component;
}

namespace Orv::Ecs {

// A pool seen from the entity side: gives a pooled view back. Pools belong to scene objects and may go
// before the entities they served, so entities hold a SceneObjectPoolRef, never the pool itself.
class ISceneObjectPool {
public:
    ISceneObjectPool() = default;
    // A copy is another pool with a life of its own.
    ISceneObjectPool(const ISceneObjectPool&) {}
    ISceneObjectPool& operator=(const ISceneObjectPool&) { return *this; }
    virtual ~ISceneObjectPool() = default;
    virtual void Release(Engine::Scene::Component* view) = 0;

private:
    friend class SceneObjectPoolRef;
    // Expires with the pool; references watch it.
    std::shared_ptr<ISceneObjectPool*> _self = std::make_shared<ISceneObjectPool*>(this);
};

// A checked reference to a pool: Get is null once the pool is gone.
class SceneObjectPoolRef {
public:
    SceneObjectPoolRef() = default;
    explicit SceneObjectPoolRef(ISceneObjectPool& pool) : _pool(pool._self) {}

    [[nodiscard]] ISceneObjectPool* Get() const
    {
        const auto pool = _pool.lock();
        return pool ? *pool : nullptr;
    }
    explicit operator bool() const { return Get() != nullptr; }

private:
    std::weak_ptr<ISceneObjectPool*> _pool;
};

} // namespace Orv::Ecs
