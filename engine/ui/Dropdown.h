#pragma once

#include "engine/scene/WeakRef.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEvent.h"

#include <string>
#include <vector>

namespace Engine::Ui {

// A list of options with one chosen: the caption shows the chosen option; a click opens the list (a
// child "Dropdown List" drawn above everything, one button per option) and picking an option closes it.
// While it is open, a clear full-screen "Blocker" under the list takes every other touch and closes it.
class Dropdown : public Selectable, public IPointerClickHandler {
public:
    UiEvent<int> OnValueChanged;
    Scene::WeakRef<Text> CaptionText;
    float ItemHeight = 60.0f;

    const std::vector<std::string>& Options() const { return _options; }
    void SetOptions(std::vector<std::string> options);
    void AddOptions(const std::vector<std::string>& options);
    void ClearOptions();

    int Value() const { return _value; }
    // Clamped to the options; raises OnValueChanged when it changes.
    void SetValue(int value);
    void SetValueWithoutNotify(int value);
    void RefreshShownValue();

    [[nodiscard]] bool IsExpanded() const { return _list.Get() != nullptr; }
    void Show();
    void Hide();
    Scene::GameObject* List() const { return _list.Get(); }

    void OnPointerClick(PointerEventData& data) override;
    void Fields(Serialize::FieldVisitor& visitor) override;

protected:
    void OnDisable() override;

private:
    std::vector<std::string> _options;
    int _value = 0;
    Scene::WeakRef<Scene::GameObject> _list;
    Scene::WeakRef<Scene::GameObject> _blocker;

    int Clamp(int value) const;
};

} // namespace Engine::Ui
