/*
 * Plays a finger on the UI by feeding a hand-set pointer to the event system in place of its usual
 * source. Each single step updates that pointer and then runs one event pass, so the handlers it
 * sets off have run by the time the step returns. Taps and drags are chains of those steps, with
 * the last position and the down flag carried from one to the next. Reading back goes straight to
 * the components, or to the UI's layout and draw list.
 */
#include "engine/ui/UiTestDriver.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

#include <stdexcept>

namespace Engine::Ui {

UiTestDriver::UiTestDriver(UiSystem& ui, int pointerId) : _ui(ui), _pointerId(pointerId)
{
    _previousSource = _ui.Events().PointerSource();
    _ui.Events().SetPointerSource(&_pointer);
}

UiTestDriver::~UiTestDriver()
{
    // Another source may have been set since construction, and that one must stay. The old source
    // returns only while this driver's pointer is still the one in use.
    if (_ui.Events().PointerSource() == &_pointer) {
        _ui.Events().SetPointerSource(_previousSource);
    }
}

Scene::GameObject* UiTestDriver::Find(std::string_view path, bool includeInactive)
{
    if (!includeInactive) {
        return Scene::GameObject::Find(path);
    }
    // "Canvas/Panel/Button" splits into the root "Canvas" and the rest "Panel/Button". Without a
    // slash the whole path is the root's name and the root itself is the answer.
    const auto slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    const std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (Scene::GameObject* object : Scene::SceneManager::AllObjects()) {
        if (object->GetTransform().Parent() != nullptr || object->Name() != rootName || object->IsDestroyPending()) {
            continue;
        }
        // Roots can share a name, so a root without the rest of the path does not end the search.
        if (Scene::GameObject* found = rest.empty() ? object : Find(*object, rest)) {
            return found;
        }
    }
    return nullptr;
}

Scene::GameObject* UiTestDriver::Find(const Scene::GameObject& root, std::string_view path)
{
    Scene::Transform* found = root.GetTransform().Find(path);
    return found != nullptr ? &found->GetGameObject() : nullptr;
}

Scene::GameObject& UiTestDriver::Get(std::string_view path)
{
    // Inactive objects are not searched for here, so a hidden one throws just like a missing one.
    Scene::GameObject* object = Find(path);
    if (object == nullptr) {
        throw std::runtime_error("[UI test]: no active object at \"" + std::string(path) + "\"");
    }
    return *object;
}

std::optional<glm::vec2> UiTestDriver::CenterOf(const Scene::GameObject& object) const
{
    const auto rect = _ui.ScreenRectOf(object);
    return rect ? std::optional<glm::vec2>(rect->Center()) : std::nullopt;
}

void UiTestDriver::Pass()
{
    _ui.Events().Process();
}

void UiTestDriver::Press(glm::vec2 screen)
{
    _position = screen;
    _down = true;
    _pointer.Set(_pointerId, screen, true);
    Pass();
}

void UiTestDriver::MoveTo(glm::vec2 screen)
{
    _position = screen;
    // Keeps the current down state: a drag after Press, a plain hover otherwise.
    _pointer.Set(_pointerId, screen, _down);
    Pass();
}

void UiTestDriver::Release()
{
    _down = false;
    _pointer.Set(_pointerId, _position, false);
    Pass();
}

void UiTestDriver::Lift()
{
    _down = false;
    _pointer.Remove(_pointerId);
    Pass();
}

Scene::GameObject* UiTestDriver::ClickAt(glm::vec2 screen)
{
    Press(screen);
    const auto hit = _ui.Raycast(screen);
    // Taken before the release and held weakly, as handlers run by the next two passes may destroy
    // the object.
    Scene::WeakRef<Scene::GameObject> hitObject(hit ? hit->Object : nullptr);
    Release();
    Lift();
    return hitObject.Get();
}

bool UiTestDriver::Click(const Scene::GameObject& object)
{
    // Raycast reads the last draw list, so changes made since then must be laid out first.
    _ui.Rebuild();
    const auto center = CenterOf(object);
    if (!center) {
        return false;
    }
    const auto hit = _ui.Raycast(*center);
    const bool reached = hit && hit->Object->GetTransform().IsChildOf(object.GetTransform());
    const bool self = hit && hit->Object == &object;
    // The tap is sent even if something else covers the centre. The result was settled beforehand,
    // so what the handlers move or close cannot alter it.
    ClickAt(*center);
    return reached || self;
}

void UiTestDriver::DragAt(glm::vec2 from, glm::vec2 delta, int steps)
{
    steps = std::max(1, steps);
    Press(from);
    for (int i = 1; i <= steps; ++i) {
        // Each point is measured from the start, so rounding does not add up: a delta of 100 in 4
        // steps gives 25, 50, 75 and 100.
        MoveTo(from + delta * (static_cast<float>(i) / static_cast<float>(steps)));
    }
    Release();
    Lift();
}

bool UiTestDriver::Drag(const Scene::GameObject& object, glm::vec2 delta, int steps)
{
    _ui.Rebuild();
    const auto center = CenterOf(object);
    if (!center) {
        return false;
    }
    const auto hit = _ui.Raycast(*center);
    const bool reached = hit && (hit->Object == &object || hit->Object->GetTransform().IsChildOf(object.GetTransform()));
    DragAt(*center, delta, steps);
    return reached;
}

std::string UiTestDriver::TextOf(const Scene::GameObject& object)
{
    const Text* text = object.GetComponent<Text>();
    if (text == nullptr) {
        text = object.GetComponentInChildren<Text>(true);
    }
    return text != nullptr ? text->VisibleText() : std::string();
}

float UiTestDriver::AlphaOf(const Scene::GameObject& object)
{
    return CanvasGroup::At(object).Alpha;
}

float UiTestDriver::FillOf(const Scene::GameObject& object)
{
    const Image* image = object.GetComponent<Image>();
    // An object without an image reads the same as a completely filled one.
    return image != nullptr ? image->FillAmount() : 1.0f;
}

bool UiTestDriver::IsInteractable(const Scene::GameObject& object)
{
    const Selectable* selectable = object.GetComponent<Selectable>();
    return selectable != nullptr && selectable->IsInteractable();
}

std::optional<std::size_t> UiTestDriver::DrawOrderOf(const Scene::GameObject& object)
{
    _ui.Rebuild();
    return _ui.DrawIndexOf(object);
}

int UiTestDriver::SiblingIndexOf(const Scene::GameObject& object)
{
    return object.GetTransform().GetSiblingIndex();
}

bool UiTestDriver::ObjectActive(const Scene::GameObject& object)
{
    // The alive check comes first, so a dead object is not asked for its place in the hierarchy.
    return object.IsAlive() && object.ActiveInHierarchy();
}

} // namespace Engine::Ui
