#pragma once

#include "core/services/IAdFlowScreens.h"
#include "ui/ScreenData.h"

namespace Engine::Ecs {
class World;
}
namespace Orv::Core {
struct SharedData;
}

namespace Orv::Ui {

// The loading overlay's data as the screen system carries it.
class AdLoadingScreenRecord final : public IScreenData {
public:
    explicit AdLoadingScreenRecord(Orv::Core::AdLoadingScreenData data) : Data(std::move(data)) {}
    GameScreenShowReason ShowReason() const override { return Orv::Core::AdLoadingScreenData::ShowReason; }
    GameScreenType ScreenType() const override { return Orv::Core::AdLoadingScreenData::ScreenType; }

    Orv::Core::AdLoadingScreenData Data;
};

// The advertising flow's screens in one world: requests its screen system serves.
class AdFlowScreens final : public Orv::Core::IAdFlowScreens {
public:
    static constexpr const char* AdLoadingScreenClass = "AdLoadingScreen";

    AdFlowScreens(Engine::Ecs::World* world, Orv::Core::SharedData* sharedData) : _world(world), _sharedData(sharedData) {}

    void ShowLoadingOverlay(Orv::Core::AdLoadingScreenData data) override;
    void ShowFallbackPopup(const Orv::Core::InternetFallbackComponent& fallback) override;
    void ShowNoInternetPopup() override;

private:
    Engine::Ecs::World* _world;
    Orv::Core::SharedData* _sharedData;
};

} // namespace Orv::Ui
