#pragma once

#include "engine/ecs/SystemGroup.h"
#include "engine/scene/WeakRef.h"

#include <string>

namespace Orv::Core {

class AudioManager;

// Turns the world's audio requests into calls of the audio service, in this order each run: interface
// sounds, effects, music, stop. Building it starts the world's main music; tearing the world down stops
// the service until the next world loads its music. The audio manager is an application object that may
// end before a world at the end of a run: the system then does nothing.
class AudioSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem, public Engine::Ecs::IDestroySystem {
public:
    AudioSystem(AudioManager& audioManager, const std::string& mainMusic);

    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;
    void Destroy(Engine::Ecs::SystemGroup& systems) override;

private:
    Engine::Ecs::World* _world = nullptr;
    Engine::Scene::WeakRef<AudioManager> _audioManager;
    Engine::Ecs::Filter* _soundRequest = nullptr;
    Engine::Ecs::Filter* _audioRequest = nullptr;
    Engine::Ecs::Filter* _musicRequest = nullptr;
    Engine::Ecs::Filter* _stopRequest = nullptr;
};

} // namespace Orv::Core
