#pragma once

#include "engine/ecs/SystemGroup.h"

#include <cstdint>

namespace Orv::Hero {

// The hero's recall to the Nexus. A TeleportEvent starts a channel on every hero not already channelling:
// a timer of the Nexus configuration's PlayerTeleportationDuration, the recall effect, the recall's view
// parts hidden, the teleport button inactive and the "TeleportationEnter" trigger. While a hero channels,
// damage to a hero, a joystick input or an attack or ability used through the panel breaks the channel
// (timer gone, effect stopped and cleared, parts shown, button active, "TeleportationPrevent"). Once the
// timer has run out and a Nexus with a view exists, the channel completes ("TeleportationExit",
// OnAfterTeleportingEvent) and the move starts on its own: after PlayerTeleportationDelay seconds of real
// time (neither the time scale nor the pause stops it) the hero is placed on the Nexus view's teleportation
// pivot, the button becomes active and, one physics step of real time later, the hidden parts show again.
// A move whose world or hero has gone by then does nothing; with the Nexus view gone the hero stays where
// it is (no stale position) but gets its button and its parts back; a missing button is skipped.
class PlayerTeleportSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    PlayerTeleportSystem();

    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;

private:
    void StartChannels();
    void BreakChannels();
    void CompleteChannels();
    void SetButtonActive(bool active);

    Engine::Ecs::World* _world = nullptr;
    Engine::Ecs::Filter* _playerFilter = nullptr;
    Engine::Ecs::Filter* _playerTeleportingFilter = nullptr;
    Engine::Ecs::Filter* _teleportFilter = nullptr;
    Engine::Ecs::Filter* _nexusFilter = nullptr;
    Engine::Ecs::Filter* _teleportEvent = nullptr;
    Engine::Ecs::Filter* _damageFilter = nullptr;
    Engine::Ecs::Filter* _inputFilter = nullptr;
    Engine::Ecs::Filter* _onUiInputEvent = nullptr;
    // Off (the error logged once) without a Nexus configuration to time the recall.
    bool _enabled = false;
    float _teleportationDuration = 0.0f;
    float _teleportationDelay = 0.0f;
    int _teleportationEnter = 0;
    int _teleportationExit = 0;
    int _teleportationPrevent = 0;
};

} // namespace Orv::Hero
