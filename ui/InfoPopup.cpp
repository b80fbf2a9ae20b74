/*
 * Fills a popup from its InfoPopupData and brackets its life with a pause event in Init and an
 * unpause event in OnClose. The close button, wired in Awake, calls Close.
 */
#include "ui/InfoPopup.h"

#include "ecs/EcsExtensions.h"
#include "ecs/time/PauseEvent.h"
#include "ecs/time/UnPauseEvent.h"
#include "engine/ecs/World.h"
#include "engine/serialize/FieldVisitor.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Localization.h"
#include "engine/ui/Outline.h"
#include "engine/ui/Text.h"

namespace Orv::Ui {

namespace {
// Falls back to the key itself when no localization is present, so the label still shows some
// text.
std::string Translate(const std::string& term)
{
    auto* localization = Engine::Ui::Localization::Current();
    return localization != nullptr ? localization->Translate(term) : term;
}
}

void InfoPopup::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    GameScreen::Fields(visitor);
    visitor("CloseButton", _closeButton);
    visitor("Icon", _icon);
    visitor("IconOutline", _iconOutline);
    visitor("Label", _label);
    visitor("Description", _description);
}

void InfoPopup::Awake()
{
    if (_closeButton != nullptr) {
        _closeButton->OnClick.AddListener([this] { Close(); });
    }
}

void InfoPopup::Init(Engine::Ecs::World* screenWorld, Engine::Ecs::PackedEntity screenEntity,
                     std::shared_ptr<IScreenData> screenData)
{
    // The base runs first because the event below uses its member world, not the parameter.
    GameScreen::Init(screenWorld, screenEntity, screenData);
    Orv::Ecs::EcsExtensions::SendEvent<Orv::Ecs::PauseEvent>(world);
    _data = std::dynamic_pointer_cast<InfoPopupData>(screenData);
    // Data of another type leaves the template's content in place. The pause has already been
    // sent, so it still pairs with the one in OnClose.
    if (_data == nullptr) {
        return;
    }
    // The outline setting applies only together with a replaced sprite; an empty address leaves
    // both as they are.
    if (!_data->Sprite.empty() && _icon != nullptr) {
        _icon->Sprite = Engine::Serialize::AssetAddress{_data->Sprite};
        if (_iconOutline != nullptr) {
            _iconOutline->SetEnabled(_data->IsSpriteOutline);
        }
    }
    if (!_data->LabelKey.empty() && _label != nullptr) {
        _label->SetText(Translate(_data->LabelKey));
    }
    if (!_data->DescriptionKey.empty() && _description != nullptr) {
        _description->SetText(Translate(_data->DescriptionKey));
    }
}

void InfoPopup::OnClose()
{
    Orv::Ecs::EcsExtensions::SendEvent<Orv::Ecs::UnPauseEvent>(world);
}

} // namespace Orv::Ui
