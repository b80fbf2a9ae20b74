#pragma once

#include "engine/async/Task.h"
#include "engine/scene/Component.h"

#include <memory>
#include <string>

namespace Engine::Anim {
class ParticleSystem;
}
namespace Engine::Scene {
class RectTransform;
}
namespace Orv::Core {
struct SharedData;
}
namespace Orv::Ecs {
template <typename T>
class UISimplePool;
}

namespace Orv::Ui {

class ResourceView;

// The HUD's row of resource counters. Counters come from a pool over the counter template, made under the
// spawn root at the first spawn; each gets the resource's icon and the configured money format.
class ResourcesPanelView final : public Engine::Scene::Component {
public:
    ResourcesPanelView();
    ~ResourcesPanelView() override;

    // A counter for the resource, showing 0, once its icon has loaded. Fails (the counter stays out) when
    // the resource is not in the resources table.
    Engine::Async::Task<ResourceView*> SpawnResourceView(std::string resourceId, Orv::Core::SharedData* shared);
    // The counter's effect template; null when the panel names none.
    Engine::Async::Task<std::shared_ptr<Engine::Anim::ParticleSystem>> GetResourceParticleTemplate(
        Orv::Core::SharedData* shared);

    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

private:
    Engine::Scene::RectTransform* _spawnRoot = nullptr;
    std::string _resourceViewTemplate;
    std::string _resourceFxTemplate;
    std::unique_ptr<Orv::Ecs::UISimplePool<ResourceView>> _pool;
};

} // namespace Orv::Ui
