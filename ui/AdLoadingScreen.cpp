/*
 * Starts the ad loading when the screen opens and closes the screen when the loading calls back.
 */
#include "ui/AdLoadingScreen.h"

#include "engine/scene/WeakRef.h"
#include "ui/AdFlowScreens.h"

namespace Orv::Ui {

void AdLoadingScreen::Init(Engine::Ecs::World* screenWorld, Engine::Ecs::PackedEntity screenEntity,
                           std::shared_ptr<IScreenData> screenData)
{
    GameScreen::Init(screenWorld, screenEntity, screenData);
    const auto record = std::dynamic_pointer_cast<AdLoadingScreenRecord>(screenData);
    // Other data opens the screen without loading anything.
    if (record == nullptr) {
        return;
    }
    ++_loadsStarted;
    // If the callback of showing 1 arrives after showing 2 began, 1 differs from 2 and the newer
    // showing stays open; the weak reference covers a destroyed screen.
    const std::uint64_t showing = ++_showing;
    Engine::Scene::WeakRef<AdLoadingScreen> alive(this);
    Orv::Core::AdLoadingScreenData::BeginLoading(record->Data, [alive, showing] {
        if (alive && alive.Get()->_showing == showing) {
            alive.Get()->Close();
        }
    });
}

} // namespace Orv::Ui
