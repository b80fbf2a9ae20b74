#pragma once

#include "engine/ecs/SystemGroup.h"

namespace Orv::Combat {

// Turns a change of SpeedComponent into OnSpeedUpdateEvent (seen next frame), so that the walk animation and
// the navigation agent follow value buffs one frame after this system notices them. A new entity is given a
// cache of -1 and so reports its first speed in the frame it is first seen; two changes within one frame
// that cancel out report nothing.
class CachedSpeedSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;

private:
    Engine::Ecs::World* _world = nullptr;
    Engine::Ecs::Filter* _speedFilter = nullptr;
    Engine::Ecs::Filter* _cachedSpeedFilter = nullptr;
};

} // namespace Orv::Combat
