/*
 * Builds a counter's text from the pretext and the formatted amount and passes it, like the icon,
 * to its widget. InitFormat and SetPretext just store their values, which show from the next
 * SetValue on.
 */
#include "ui/ResourceView.h"

#include "core/services/Sprite.h"
#include "core/utils/FormatUtils.h"
#include "engine/serialize/FieldVisitor.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Orv::Ui {

void ResourceView::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor("Icon", _icon);
    visitor("Value", _value);
    visitor("Pretext", _pretext);
}

void ResourceView::SetValue(std::int32_t amount)
{
    // Pretext "x" and a formatted "1,5K" give "x1,5K".
    _shown = _pretext + Orv::Core::FormatUtils::FormatNumbers(_formatData, amount);
    if (_value != nullptr) {
        _value->SetText(_shown);
    }
}

void ResourceView::SetIcon(const std::shared_ptr<Orv::Core::Sprite>& sprite)
{
    // A null sprite leaves the current icon in place.
    if (_icon != nullptr && sprite != nullptr) {
        _icon->Sprite = Engine::Serialize::AssetAddress{sprite->Address};
        _icon->NotifyChanged(Engine::Scene::Change::Looks);
    }
}

} // namespace Orv::Ui
