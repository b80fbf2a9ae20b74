#pragma once

#include "engine/ecs/SystemGroup.h"

namespace Orv::Hero {

// An ability's charges: each reload that ends gives one back and starts the next while the ability is not
// full; each use takes one and starts a reload when none runs (never below 0: a use at 0 does nothing).
// Reloads run one at a time. The charge counter, the button's enabled state and, for abilities of more than
// one charge, which reload display the reload fills follow the amounts.
class ChargesSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;

private:
    void StartReload(std::int32_t entity);
    void RefreshView(std::int32_t entity, int amount, int maximum);

    Engine::Ecs::World* _world = nullptr;
    Engine::Ecs::Filter* _reloaded = nullptr;
    Engine::Ecs::Filter* _used = nullptr;
};

} // namespace Orv::Hero
