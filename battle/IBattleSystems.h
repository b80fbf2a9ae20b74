#pragma once

#include "core/SceneWorldStarter.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine::Ecs {
class SystemGroup;
}
namespace Engine::Prefs {
class Preferences;
}
namespace Orv::Core {
class AudioManager;
class IAdController;
struct SharedData;
}
namespace Orv::Tutorial {
class ITutorialLoop;
class ITutorialStartWaiter;
}

namespace Orv::Battle {

// What the battle's systems are built with: the two systems made with arguments take these, and helper
// objects the table makes for its systems are kept in Keep for the world's life.
struct BattleSystemsArguments {
    Orv::Core::SharedData* SharedData = nullptr;
    Orv::Core::IAdController* AdController = nullptr;
    Engine::Prefs::Preferences* Preferences = nullptr;
    Orv::Core::AudioManager* AudioManager = nullptr;
    std::string MusicKey;
    std::vector<std::shared_ptr<void>>* Keep = nullptr;
};

// The battle world's system table, implemented in game/ (which sees every folder) and bound for the
// starter. The order of registration is the order in which the systems act within a frame.
class IBattleSystems : public Orv::Core::ISceneSystems {
public:
    // The battle starter fills the shared holder from its own injected services.
    void FillSharedData(Orv::Core::SharedData&) override {}
    // Adds the tutorial loop as the tutorial group's first system.
    virtual Orv::Tutorial::ITutorialLoop& AddTutorialLoop(Engine::Ecs::SystemGroup& tutorial) = 0;
    // The tutorial group's step systems, after the loop the starter added first; the step systems that wait
    // for the tutorial's scene links are appended to startWaiters, in order.
    virtual void AddTutorialSteps(Engine::Ecs::SystemGroup& tutorial,
                                  std::vector<Orv::Tutorial::ITutorialStartWaiter*>& startWaiters) = 0;
    // The update group's sections in order, then the late group, then the fixed group.
    virtual void AddSystems(Engine::Ecs::SystemGroup& update, Engine::Ecs::SystemGroup& late,
                            Engine::Ecs::SystemGroup& fixed, const BattleSystemsArguments& arguments) = 0;
};

} // namespace Orv::Battle
