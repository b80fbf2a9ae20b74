#pragma once

// Last of the buffs section: switches the objects of a victim's own view that show a buff kind on at the
// buff's start and off at its end (the first buff of a kind to end switches them off).

#include "engine/ecs/SystemGroup.h"

namespace Orv::Core {
struct BuffsConfig;
}

namespace Orv::Combat {

class AdditionalVfxSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;

private:
    void Switch(const Engine::Ecs::PackedEntity& target, const std::string& buffId, bool active);

    Engine::Ecs::World* _world = nullptr;
    const Orv::Core::BuffsConfig* _buffsConfig = nullptr;
    Engine::Ecs::Filter* _activateFilter = nullptr;
    Engine::Ecs::Filter* _deactivateFilter = nullptr;
};

} // namespace Orv::Combat
