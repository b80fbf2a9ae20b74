/*
 * Pushes one active flag onto whichever parts of the button exist. Each weak reference is looked
 * up at the moment of use, and a part that is missing is skipped while the others still change.
 */
#include "ui/ButtonView.h"

#include "engine/serialize/FieldVisitor.h"

namespace Orv::Ui {

void ButtonView::Awake()
{
    if (auto* label = _labelTxt.Get()) {
        label->Color = _textActiveColor;
    }
    if (auto* background = _background.Get()) {
        background->Sprite = _spriteActive;
    }
}

void ButtonView::SetButtonActive(bool value)
{
    _active = value;
    if (auto* group = _canvasGroup.Get()) {
        group->Interactable = value;
    }
    if (auto* box = _inactiveBox.Get()) {
        box->SetActive(!value);
    }
    if (auto* label = _labelTxt.Get()) {
        label->Color = value ? _textActiveColor : _textInactiveColor;
    }
    // Without an inactive sprite the background keeps its current sprite in both states; the
    // label, box and canvas group still switch.
    auto* background = _background.Get();
    if (background != nullptr && !_spriteInactive.Empty()) {
        background->Sprite = value ? _spriteActive : _spriteInactive;
    }
}

void ButtonView::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    // The base's fields are visited too; without this call they would be left out.
    RectUiView::Fields(visitor);
    visitor("_button", _button);
    visitor("_labelTxt", _labelTxt);
    visitor("_background", _background);
    visitor("_textInactiveColor", _textInactiveColor);
    visitor("_spriteInactive", _spriteInactive);
    visitor("_inactiveBox", _inactiveBox);
    visitor("_active", _active);
    visitor("_textActiveColor", _textActiveColor);
    visitor("_spriteActive", _spriteActive);
}

} // namespace Orv::Ui
