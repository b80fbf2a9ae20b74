#pragma once

// Health bars (health section, after damage and healing): serves the health-changed requests, giving an
// anchored entity a pooled bar of its kind the first time its health changes and refreshing it after, and
// the buff-icon requests, which wait while their target lives without a bar. Nothing is served before the
// battle screen's bar container exists; the bar pools are built in the first frame it does. An entity has
// at most one bar: a second request while its bar loads refreshes that bar once it is there.

#include "engine/ecs/SystemGroup.h"

#include <map>
#include <memory>
#include <set>
#include <string>

namespace Orv::Core {
struct SharedData;
}
namespace Orv::Ecs {
template <typename T>
class UISimplePool;
}
namespace Orv::Ui {
class HealthBarView;
}

namespace Orv::Combat {

class HealthBarSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem, public Engine::Ecs::IDestroySystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;
    void Destroy(Engine::Ecs::SystemGroup& systems) override;

    using Pool = Orv::Ecs::UISimplePool<Orv::Ui::HealthBarView>;

private:
    void InitializeTemplatePools(std::int32_t containerEntity);
    void HandleBuffUiRequests();
    void HandleHealthChangedRequests();
    void TryUpdateBar(const Engine::Ecs::PackedEntity& packed);
    void SpawnHpBar(std::int32_t entity);
    void UpdateHpBar(std::int32_t entity);

    std::shared_ptr<Engine::Ecs::World> _world;
    Orv::Core::SharedData* _sharedData = nullptr;
    Engine::Ecs::Filter* _containerFilter = nullptr;
    Engine::Ecs::Filter* _healthEvents = nullptr;
    Engine::Ecs::Filter* _buffUiRequest = nullptr;
    std::map<std::string, std::shared_ptr<Pool>, std::less<>> _templatePools;
    bool _poolsBuilt = false;
    // Kinds without a configured bar, reported once each.
    std::set<std::string, std::less<>> _reportedKinds;
};

} // namespace Orv::Combat
