/*
 * Turns a show of the popup into a pause event and a choice of title, and a press of the restart
 * button into a loading screen for the current level's scene. Init has to run before Restart can
 * act, because it stores the level filter that Restart walks.
 */
#include "ui/LosePopup.h"

#include "core/world/LevelDataComponent.h"
#include "ecs/EcsExtensions.h"
#include "ecs/shared/DeadComponent.h"
#include "ecs/time/PauseEvent.h"
#include "engine/ecs/World.h"
#include "engine/serialize/FieldVisitor.h"
#include "engine/ui/Button.h"
#include "engine/ui/LocalizedText.h"
#include "hero/PlayerComponent.h"
#include "ui/UiWorldExtensions.h"

namespace Orv::Ui {

using namespace Engine::Ecs;

void LosePopup::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    GameScreen::Fields(visitor);
    visitor("Title", _title);
    visitor("RestartButton", _restartButton);
    visitor("NexusDeadLoc", _nexusDeadLoc);
    visitor("PlayerDeadLoc", _playerDeadLoc);
}

void LosePopup::Awake()
{
    if (_restartButton != nullptr) {
        _restartButton->OnClick.AddListener([this] { Restart(); });
    }
}

void LosePopup::Init(World* screenWorld, PackedEntity screenEntity, std::shared_ptr<IScreenData> screenData)
{
    GameScreen::Init(screenWorld, screenEntity, std::move(screenData));
    Orv::Ecs::EcsExtensions::SendEvent<Orv::Ecs::PauseEvent>(world);
    _levelDataFilter = &world->GetFilter<Include<Orv::Core::LevelDataComponent>>();
    SetupTitle();
}

void LosePopup::SetupTitle()
{
    // One entity with both components is enough, so when the hero and the Nexus are both lost, the
    // hero's text wins.
    const bool heroDead =
        !world->GetFilter<Include<Orv::Hero::PlayerComponent, Orv::Ecs::DeadComponent>>().IsEmpty();
    // Kept even when there is no title widget, so TitleTerm reports the choice either way.
    _titleTerm = heroDead ? _playerDeadLoc : _nexusDeadLoc;
    if (_title != nullptr) {
        _title->SetTerm(_titleTerm);
    }
}

const std::string& LosePopup::TitleTerm() const
{
    return _titleTerm;
}

void LosePopup::Restart()
{
    if (world == nullptr || world->IsDestroyed() || _levelDataFilter == nullptr) {
        return;
    }
    // The return at the end of the body stops at the first level found, so one press starts one
    // reload. With no level entity, nothing plays or loads.
    for (const auto level : *_levelDataFilter) {
        PlayUiSound(Orv::Core::SoundType::Close);
        auto data = std::make_shared<LoadingScreenData>();
        data->SceneReference = world->GetStore<Orv::Core::LevelDataComponent>().Get(level).SceneReference;
        data->ShowStartScreen = false;
        UiWorldExtensions::ShowLoadingScreen(world, data);
        return;
    }
}

} // namespace Orv::Ui
