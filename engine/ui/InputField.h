#pragma once

#include "engine/scene/WeakRef.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEvent.h"

#include <string>

namespace Engine::Ui {

// A field the player types into: a click focuses it, keyboard text goes to the focused field, and
// losing the focus ends the edit (OnEndEdit). An integer field takes only digits and a leading minus.
class InputField : public Selectable, public IPointerClickHandler {
public:
    enum class ContentType { Standard, IntegerNumber };

    UiEvent<const std::string&> OnValueChanged;
    UiEvent<const std::string&> OnEndEdit;
    Scene::WeakRef<Text> TextComponent;
    Scene::WeakRef<Graphic> Placeholder;  // drawn while the text is empty
    ContentType Content = ContentType::Standard;
    int CharacterLimit = 0;  // in code points; 0: no limit

    [[nodiscard]] const std::string& GetText() const { return _text; }
    // Filtered by the content type and the limit; raises OnValueChanged when it changes.
    void SetText(std::string text);
    void SetTextWithoutNotify(std::string text);
    // The integer in the field (0 when empty or not a number).
    int IntegerValue() const;

    [[nodiscard]] bool IsFocused() const;
    void ActivateInputField();
    void DeactivateInputField();

    // Keyboard entry, called by the event system for the focused field.
    void AppendText(std::string_view utf8);
    void Backspace();
    // The event system took the focus away.
    void OnFocusLost();

    void OnPointerClick(PointerEventData& data) override;
    void Fields(Serialize::FieldVisitor& visitor) override;

protected:
    void OnEnable() override { Refresh(); }
    void OnDisable() override;

private:
    std::string _text;

    std::string Filter(std::string_view text) const;
    void Refresh();
};

} // namespace Engine::Ui
