#pragma once

#include "core/IGlobalMapScreens.h"

namespace Engine::Ecs {
class World;
}
namespace Orv::Core {
struct SharedData;
}

namespace Orv::Ui {

// The map world's screens: requests its screen system serves, and the tap sound of the screen controller.
class GlobalMapScreens final : public Orv::Core::IGlobalMapScreens {
public:
    GlobalMapScreens(Engine::Ecs::World* world, Orv::Core::SharedData* sharedData)
        : _world(world), _sharedData(sharedData)
    {
    }

    // The map screen, not transparent, with this world's SharedData.
    void ShowMapScreen() override;
    void StartLevel(const std::string& sceneReference) override;

private:
    Engine::Ecs::World* _world;
    Orv::Core::SharedData* _sharedData;
};

} // namespace Orv::Ui
