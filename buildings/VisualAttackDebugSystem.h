#pragma once

#include "engine/ecs/SystemGroup.h"

namespace Orv::Buildings {

// The debug section's one system: shows or hides and sizes the attack-range rings when the attack-range debug
// switch (Cheats.ShowAttackDebug) changes. Each entity holding DebugAreaComponent that got an UpdateDebugEvent
// has its ring root shown exactly while the switch is on; the hero's and enemies' rings (entities that search
// targets) are scaled to their search range, Distance x (2, 0.01, 2). Rings of entities made after the switch
// changed follow at its next change.
class VisualAttackDebugSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;

    // What the debug panel's attack-range switch does: sets the switch and sends UpdateDebugEvent to every
    // entity holding DebugAreaComponent (seen by the next run of the update group).
    static void SetShowAttackDebug(Engine::Ecs::World* world, bool show);

private:
    Engine::Ecs::World* _world = nullptr;
    Engine::Ecs::Filter* _debugFilter = nullptr;
};

} // namespace Orv::Buildings
