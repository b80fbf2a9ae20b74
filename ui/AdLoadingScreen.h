#pragma once

#include "ui/GameScreen.h"

#include <cstdint>

namespace Orv::Ui {

// The overlay over the current screens while a rewarded video loads. Shown with the advertising flow's
// data, it asks the controller to load at once; when loading has ended, successfully or not, it closes
// itself and then hands over to the data's OnLoad. A load that ends after the overlay was closed some
// other way (the scene went, the screens were cleared) still reaches OnLoad, so the game never stays paused.
class AdLoadingScreen final : public GameScreen {
public:
    static constexpr const char* ClassName = "AdLoadingScreen";

    void Init(Engine::Ecs::World* world, Engine::Ecs::PackedEntity entity, std::shared_ptr<IScreenData> data) override;

    // Loads started since this screen was made (one per showing).
    int LoadsStarted() const { return _loadsStarted; }

private:
    int _loadsStarted = 0;
    // Bumped by every showing: a completion from an earlier showing leaves the current one open.
    std::uint64_t _showing = 0;
};

} // namespace Orv::Ui
