/*
 * Holds the text a player types and keeps it filtered, shown and reported. Typing, deleting and
 * both setters go through Filter before the text is stored; SetText then refreshes the linked
 * components and raises the change event, while the silent setter stops after the refresh. The
 * focus itself is held by the UI system's event object, and the field only asks for it or gives it
 * up there.
 */
#include "engine/ui/InputField.h"

#include "engine/serialize/FieldVisitor.h"
#include "engine/ui/TextMetrics.h"
#include "engine/ui/UiSystem.h"

#include <charconv>

namespace Engine::Ui {

void InputField::Fields(Serialize::FieldVisitor& visitor)
{
    Selectable::Fields(visitor);
    visitor("Text", _text);
    visitor("ContentType", Content);
    visitor("CharacterLimit", CharacterLimit);
    visitor("TextComponent", TextComponent);
    visitor("Placeholder", Placeholder);
    visitor("OnValueChanged", OnValueChanged.BoundCalls());
    visitor("OnEndEdit", OnEndEdit.BoundCalls());
}

// Walks the text one UTF-8 code point at a time, so the limit does not split a character. Dropped
// points don't count towards the limit: with a limit of 3, an integer field turns "1a2b34" into
// "123".
std::string InputField::Filter(std::string_view text) const
{
    std::string out;
    std::size_t points = 0;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = 1;
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead >= 0xF0) {
            length = 4;
        } else if (lead >= 0xE0) {
            length = 3;
        } else if (lead >= 0xC0) {
            length = 2;
        }
        length = std::min(length, text.size() - i);
        const std::string_view point = text.substr(i, length);
        i += length;
        if (point == "\n" || point == "\r") {
            continue;
        }
        if (Content == ContentType::IntegerNumber) {
            const char c = point[0];
            const bool digit = length == 1 && c >= '0' && c <= '9';
            // A minus counts only before any kept digit: "a-5" gives "-5", "5-" gives "5".
            const bool minus = length == 1 && c == '-' && out.empty();
            if (!digit && !minus) {
                continue;
            }
        }
        if (CharacterLimit > 0 && points >= static_cast<std::size_t>(CharacterLimit)) {
            break;
        }
        out.append(point);
        ++points;
    }
    return out;
}

void InputField::SetText(std::string text)
{
    std::string filtered = Filter(text);
    // Compared after filtering, so typing a letter into an integer field raises no event.
    if (filtered == _text) {
        return;
    }
    _text = std::move(filtered);
    Refresh();
    OnValueChanged.Invoke(_text);
}

void InputField::SetTextWithoutNotify(std::string text)
{
    _text = Filter(text);
    Refresh();
}

int InputField::IntegerValue() const
{
    int value = 0;
    const auto [end, ec] = std::from_chars(_text.data(), _text.data() + _text.size(), value);
    // The whole text must parse: a lone "-" or a number too large for int gives 0.
    return ec == std::errc{} && end == _text.data() + _text.size() ? value : 0;
}

bool InputField::IsFocused() const
{
    const auto* ui = UiSystem::Current();
    return ui != nullptr && ui->Events().Focused() == this;
}

void InputField::ActivateInputField()
{
    if (auto* ui = UiSystem::Current(); ui != nullptr && IsInteractable()) {
        ui->Events().SetFocused(this);
    }
}

void InputField::DeactivateInputField()
{
    if (auto* ui = UiSystem::Current(); ui != nullptr && ui->Events().Focused() == this) {
        ui->Events().SetFocused(nullptr);
    }
}

void InputField::AppendText(std::string_view utf8)
{
    if (IsInteractable()) {
        SetText(_text + std::string(utf8));
    }
}

void InputField::Backspace()
{
    if (_text.empty() || !IsInteractable()) {
        return;
    }
    // Steps back over continuation bytes (10xxxxxx) to the lead byte: "aé" is three bytes, so the
    // cut moves from 2 to 1 and leaves "a".
    std::size_t cut = _text.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(_text[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    SetText(_text.substr(0, cut));
}

void InputField::OnFocusLost()
{
    OnEndEdit.Invoke(_text);
}

void InputField::OnPointerClick(PointerEventData&)
{
    ActivateInputField();
}

void InputField::OnDisable()
{
    Selectable::OnDisable();
    DeactivateInputField();
}

void InputField::Refresh()
{
    if (Text* text = TextComponent.Get()) {
        text->SetText(_text);
    }
    if (Graphic* placeholder = Placeholder.Get()) {
        placeholder->SetEnabled(_text.empty());
    }
}

} // namespace Engine::Ui
