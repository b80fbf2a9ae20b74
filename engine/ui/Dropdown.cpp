/*
 * Runs a drop-down: it keeps the options and the chosen index, and builds its open list from
 * ordinary UI objects. A click leads to Show, which creates the list and a blocker; an item's
 * button then calls SetValue and Hide, while the blocker's button only calls Hide. Both objects
 * are held by weak references, and a live list reference is what counts as being open. Disabling
 * the drop-down closes it too.
 */
#include "engine/ui/Dropdown.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/serialize/FieldVisitor.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

#include <algorithm>

namespace Engine::Ui {

namespace {

// The open list sorts at this order and the blocker one below, so the rows are hit before the
// blocker.
constexpr int ListSortingOrder = 30000;

}

void Dropdown::Fields(Serialize::FieldVisitor& visitor)
{
    Selectable::Fields(visitor);
    visitor("Options", _options);
    visitor("Value", _value);
    visitor("CaptionText", CaptionText);
    visitor("ItemHeight", ItemHeight);
    visitor("OnValueChanged", OnValueChanged.BoundCalls());
}

int Dropdown::Clamp(int value) const
{
    // std::clamp needs a low bound no higher than its high one, and an empty list would give 0 and
    // -1.
    if (_options.empty()) {
        return 0;
    }
    return std::clamp(value, 0, static_cast<int>(_options.size()) - 1);
}

void Dropdown::SetOptions(std::vector<std::string> options)
{
    _options = std::move(options);
    // Fewer options can pull the choice back without raising OnValueChanged: index 4 with three
    // new options becomes 2.
    _value = Clamp(_value);
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& options)
{
    _options.insert(_options.end(), options.begin(), options.end());
    // Adding at the end does not shift the chosen option, but a list that was empty now has a
    // caption to show.
    RefreshShownValue();
}

void Dropdown::ClearOptions()
{
    _options.clear();
    _value = 0;
    RefreshShownValue();
}

void Dropdown::SetValue(int value)
{
    const int clamped = Clamp(value);
    // Compared before the value is stored. With three options and 0 chosen, SetValue(7) stores 2
    // and raises the event; calling it again raises nothing.
    const bool changed = clamped != _value;
    SetValueWithoutNotify(clamped);
    if (changed) {
        OnValueChanged.Invoke(_value);
    }
}

void Dropdown::SetValueWithoutNotify(int value)
{
    _value = Clamp(value);
    RefreshShownValue();
}

void Dropdown::RefreshShownValue()
{
    if (Text* caption = CaptionText.Get()) {
        caption->SetText(_options.empty() ? std::string() : _options[static_cast<std::size_t>(_value)]);
    }
}

void Dropdown::Show()
{
    if (IsExpanded() || !IsInteractable()) {
        return;
    }
    auto& list = Scene::GameObject::Create("Dropdown List", &GetTransform(), Scene::GameObject::TransformKind::Rect);
    auto* listRect = list.GetRectTransform();
    // Hangs below the drop-down, as wide as it, one row per option.
    listRect->SetAnchorMin({0.0f, 0.0f});
    listRect->SetAnchorMax({1.0f, 0.0f});
    listRect->SetPivot({0.5f, 1.0f});
    listRect->SetAnchoredPosition({0.0f, 0.0f});
    // Four options at the default height of 60 make a list 240 high, with rows at 0, -60, -120 and
    // -180.
    listRect->SetSizeDelta({0.0f, ItemHeight * static_cast<float>(_options.size())});
    auto& canvas = list.AddComponent<Canvas>();
    canvas.OverrideSorting = true;
    canvas.SortingOrder = ListSortingOrder;
    list.AddComponent<Image>();
    for (std::size_t i = 0; i < _options.size(); ++i) {
        auto& item = Scene::GameObject::Create("Item " + std::to_string(i) + ": " + _options[i], &list.GetTransform(),
                                               Scene::GameObject::TransformKind::Rect);
        auto* rect = item.GetRectTransform();
        rect->SetAnchorMin({0.0f, 1.0f});
        rect->SetAnchorMax({1.0f, 1.0f});
        rect->SetPivot({0.5f, 1.0f});
        rect->SetAnchoredPosition({0.0f, -ItemHeight * static_cast<float>(i)});
        rect->SetSizeDelta({0.0f, ItemHeight});
        item.AddComponent<Image>();
        auto& label = item.AddComponent<Text>();
        label.SetText(_options[i]);
        auto& button = item.AddComponent<Button>();
        const int index = static_cast<int>(i);
        // The listener holds a weak reference, so a click that arrives after the drop-down is gone
        // does nothing.
        Scene::WeakRef<Dropdown> self(this);
        button.OnClick.AddListener([self, index] {
            if (auto* dropdown = self.Get()) {
                dropdown->SetValue(index);
                dropdown->Hide();
            }
        });
    }
    _list.Reset(&list);

    // The blocker goes under the topmost enabled canvas so that it covers that whole rectangle;
    // with no such canvas the list opens without one.
    Canvas* root = GetComponentInParent<Canvas>();
    root = root != nullptr ? root->RootCanvas() : nullptr;
    if (root != nullptr) {
        auto& blocker = Scene::GameObject::Create("Blocker", &root->GetTransform(), Scene::GameObject::TransformKind::Rect);
        blocker.GetRectTransform()->StretchToParent();
        auto& blockerCanvas = blocker.AddComponent<Canvas>();
        blockerCanvas.OverrideSorting = true;
        blockerCanvas.SortingOrder = ListSortingOrder - 1;
        blocker.AddComponent<Image>().Color = Scene::Color::Clear();
        Scene::WeakRef<Dropdown> self(this);
        blocker.AddComponent<Button>().OnClick.AddListener([self] {
            if (auto* dropdown = self.Get()) {
                dropdown->Hide();
            }
        });
        _blocker.Reset(&blocker);
    }
}

void Dropdown::Hide()
{
    if (auto* list = _list.Get()) {
        // Out of the way at once (it goes at the end of the frame), so it takes no more touches.
        list->SetActive(false);
        Scene::GameObject::Destroy(list);
    }
    // Cleared now rather than at the end of the frame, so IsExpanded is false at once and Show can
    // build a new list.
    _list.Reset();
    if (auto* blocker = _blocker.Get()) {
        blocker->SetActive(false);
        Scene::GameObject::Destroy(blocker);
    }
    _blocker.Reset();
}

void Dropdown::OnPointerClick(PointerEventData& data)
{
    // A click on one of the list's own items is the item's; it bubbles here only when the item ignored it.
    if (auto* list = _list.Get(); list != nullptr && data.Hit != nullptr && data.Hit->GetTransform().IsChildOf(list->GetTransform())) {
        return;
    }
    if (IsExpanded()) {
        Hide();
    } else {
        Show();
    }
}

void Dropdown::OnDisable()
{
    Selectable::OnDisable();
    Hide();
}

} // namespace Engine::Ui
