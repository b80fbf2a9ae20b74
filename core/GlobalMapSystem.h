#pragma once

#include "core/IGlobalMapScreens.h"
#include "engine/ecs/ISystem.h"

#include <glm/vec2.hpp>
#include <memory>
#include <string>

namespace Engine::Ecs {
class World;
}

namespace Orv::Core {

class GlobalMapController;
struct SharedData;

// Sets the map points up and starts the level of a tapped available point. A press and release less
// than 30 pixels apart is a tap; a longer movement is a drag of the camera.
class GlobalMapSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    static constexpr float MaxClickDistance = 30.0f;
    static constexpr float MaxRayDistance = 1000.0f;

    // `actualLevelId`: the level to play now; `screens`: the map screen and the loading screen of this world.
    GlobalMapSystem(GlobalMapController* controller, std::string actualLevelId, std::unique_ptr<IGlobalMapScreens> screens)
        : _controller(controller), _actualLevelId(std::move(actualLevelId)), _screens(std::move(screens))
    {
    }

    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;

private:
    Engine::Ecs::World* _world = nullptr;
    SharedData* _sharedData = nullptr;
    GlobalMapController* _controller;
    std::string _actualLevelId;
    std::unique_ptr<IGlobalMapScreens> _screens;
    float _maxClickDistance = MaxClickDistance;
    glm::vec2 _startPos{0.0f};

    void OnScreenClick(glm::vec2 clickPoint);
};

} // namespace Orv::Core
