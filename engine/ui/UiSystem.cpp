#include "engine/ui/UiSystem.h"

#include "engine/core/FrameLoop.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <numeric>

namespace Engine::UI {

const Image* UiDrawItem::AsImage() const
{
    return Kind == UiDrawKind::Image ? static_cast<const Image*>(Source) : nullptr;
}

const Text* UiDrawItem::AsText() const
{
    return Kind == UiDrawKind::Text ? static_cast<const Text*>(Source) : nullptr;
}

UiSystem::UiSystem() : _events(*this)
{
    _current = this;
}

UiSystem::~UiSystem()
{
    Detach();
    if (_current == this) {
        _current = nullptr;
    }
}

void UiSystem::Attach(Engine::Core::FrameLoop& loop)
{
    Detach();
    _loop = &loop;
    _handles.push_back(loop.Add(Engine::Core::FramePhase::UiEvents, [this] { _events.Process(); }));
    // Before the renderer (order 0) walks the list.
    _handles.push_back(loop.Add(Engine::Core::FramePhase::Render, [this] { Rebuild(); }, -100));
}

void UiSystem::Detach()
{
    if (_loop != nullptr) {
        for (auto handle : _handles) {
            _loop->Remove(handle);
        }
    }
    _handles.clear();
    _loop = nullptr;
}

void UiSystem::SetScreenSize(glm::vec2 size)
{
    _screenSize = glm::max(size, glm::vec2(1.0f));
    for (Canvas* canvas : Canvas::EnabledCanvases()) {
        if (canvas->IsActiveAndEnabled() && canvas->IsRootCanvas()) {
            FitRootCanvas(*canvas);
        }
    }
}

bool UiSystem::TakesTouches(const Canvas& canvas)
{
    const auto* raycaster = canvas.GetGameObject().GetComponent<GraphicRaycaster>();
    return raycaster == nullptr || raycaster->Enabled();
}

UiSystem::State UiSystem::RootState(Canvas& canvas) const
{
    State state;
    if (canvas.RenderMode == CanvasRenderMode::WorldSpace) {
        if (const auto* rt = canvas.GetGameObject().GetRectTransform()) {
            const auto r = rt->GetRect();
            state.Local = {r.X, r.Y, r.Width, r.Height};
        }
        return state;
    }
    const float scale = canvas.Scaler.ScaleFactor(_screenSize);
    const glm::vec2 size = _screenSize / scale;
    state.Pivot = _screenSize * 0.5f;
    state.Scale = glm::vec2(scale);
    state.Local = {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
    return state;
}

void UiSystem::FitRootCanvas(Canvas& canvas) const
{
    if (canvas.RenderMode == CanvasRenderMode::WorldSpace) {
        canvas.SetScaleFactor(1.0f);
        return;
    }
    // The root's own rectangle follows the window, so the scene's rect queries agree with the layout.
    const float scale = canvas.Scaler.ScaleFactor(_screenSize);
    canvas.SetScaleFactor(scale);
    auto* rt = canvas.GetGameObject().GetRectTransform();
    if (rt == nullptr) {
        return;
    }
    rt->SetAnchorMin({0.5f, 0.5f});
    rt->SetAnchorMax({0.5f, 0.5f});
    rt->SetPivot({0.5f, 0.5f});
    rt->SetSizeDelta(_screenSize / scale);
    rt->SetLocalScale({scale, scale, 1.0f});
    rt->SetPosition({_screenSize.x * 0.5f, _screenSize.y * 0.5f, 0.0f});
}

UiSystem::State UiSystem::Child(const State& parent, const Scene::Transform& child)
{
    State state = parent;
    const glm::vec3 scale3 = child.LocalScale();
    const glm::vec2 scale{scale3.x, scale3.y};
    if (const auto* rt = dynamic_cast<const Scene::RectTransform*>(&child)) {
        const RectLayoutInput input{rt->AnchorMin(), rt->AnchorMax(), rt->Pivot(), rt->AnchoredPosition(), rt->SizeDelta()};
        const RectLayoutResult layout = RectLayout::Compute(parent.Local, input);
        state.Pivot = parent.Pivot + parent.Scale * layout.LocalPosition;
        state.Local = layout.Rect;
    } else {
        const glm::vec3 local = child.LocalPosition();
        state.Pivot = parent.Pivot + parent.Scale * glm::vec2(local.x, local.y);
        state.Local = {};
    }
    state.Scale = parent.Scale * scale;
    return state;
}

UiRect UiSystem::ScreenRect(const State& state)
{
    const glm::vec2 a = state.Pivot + state.Scale * state.Local.Min();
    const glm::vec2 b = state.Pivot + state.Scale * state.Local.Max();
    return UiRect::FromMinMax(glm::min(a, b), glm::max(a, b));
}

void UiSystem::Rebuild()
{
    _scratchItems.clear();
    _scratchLayers.clear();
    for (Canvas* canvas : Canvas::EnabledCanvases()) {
        if (!canvas->IsActiveAndEnabled() || canvas->IsDestroyPending() || !canvas->IsRootCanvas()) {
            continue;
        }
        FitRootCanvas(*canvas);
        State root = RootState(*canvas);
        UiDrawLayer layer;
        layer.Source = canvas;
        layer.Mode = canvas->RenderMode;
        layer.SortingOrder = canvas->SortingOrder;
        layer.Sequence = _scratchLayers.size();
        if (layer.Mode == CanvasRenderMode::WorldSpace) {
            layer.CanvasToWorld = canvas->GetTransform().LocalToWorldMatrix();
        }
        layer.TakesTouches = TakesTouches(*canvas);
        root.Layer = _scratchLayers.size();
        _scratchLayers.push_back(layer);
        Visit(canvas->GetGameObject(), nullptr, &root);
    }

    // Layers in draw order, then each item into its layer's slot, keeping tree order inside a layer.
    const std::size_t layerCount = _scratchLayers.size();
    _layerRank.resize(layerCount);
    std::iota(_layerRank.begin(), _layerRank.end(), std::size_t{0});
    std::sort(_layerRank.begin(), _layerRank.end(), [this](std::size_t a, std::size_t b) {
        const auto& la = _scratchLayers[a];
        const auto& lb = _scratchLayers[b];
        return la.SortingOrder != lb.SortingOrder ? la.SortingOrder < lb.SortingOrder : la.Sequence < lb.Sequence;
    });
    _layerFill.assign(layerCount, 0);
    for (const auto& item : _scratchItems) {
        ++_layerFill[item.Layer];
    }
    _drawList.Clear();
    std::vector<std::size_t>& positionOf = _layerFill;  // reused: counts become start positions
    std::size_t start = 0;
    std::vector<std::size_t>& rankOf = _rankOf;
    rankOf.resize(layerCount);
    for (std::size_t rank = 0; rank < layerCount; ++rank) {
        const std::size_t source = _layerRank[rank];
        rankOf[source] = rank;
        UiDrawLayer layer = _scratchLayers[source];
        layer.FirstItem = start;
        layer.ItemCount = positionOf[source];
        start += layer.ItemCount;
        _drawList.Layers.push_back(layer);
    }
    for (std::size_t source = 0; source < layerCount; ++source) {
        positionOf[source] = _drawList.Layers[rankOf[source]].FirstItem;
    }
    _drawList.Items.resize(_scratchItems.size());
    for (auto& item : _scratchItems) {
        const std::size_t source = item.Layer;
        item.Layer = rankOf[source];
        _drawList.Items[positionOf[source]++] = item;
    }
}

void UiSystem::Visit(Scene::GameObject& object, const State* parent, const State* root)
{
    if (!object.ActiveInHierarchy() || object.IsDestroyPending()) {
        return;
    }
    State state = root != nullptr ? *root : Child(*parent, object.GetTransform());

    if (const auto* group = object.GetComponent<CanvasGroup>(); group != nullptr && group->Enabled()) {
        if (group->IgnoreParentGroups) {
            state.Alpha = group->Alpha;
            state.Interactable = group->Interactable;
            state.BlocksRaycasts = group->BlocksRaycasts;
        } else {
            state.Alpha *= group->Alpha;
            state.Interactable = state.Interactable && group->Interactable;
            state.BlocksRaycasts = state.BlocksRaycasts && group->BlocksRaycasts;
        }
    }
    if (root == nullptr) {
        if (auto* canvas = object.GetComponent<Canvas>(); canvas != nullptr && canvas->Enabled() && canvas->OverrideSorting) {
            UiDrawLayer layer;
            layer.Source = canvas;
            const UiDrawLayer& outer = _scratchLayers[state.Layer];
            layer.Mode = outer.Mode;
            layer.CanvasToWorld = outer.CanvasToWorld;
            layer.SortingOrder = canvas->SortingOrder;
            layer.Sequence = _scratchLayers.size();
            canvas->SetScaleFactor(outer.Source->ScaleFactor());
            layer.TakesTouches = TakesTouches(*canvas);
            state.Layer = _scratchLayers.size();
            _scratchLayers.push_back(layer);
        }
    }
    if (auto* layout = object.GetComponent<LayoutGroup>(); layout != nullptr && layout->Enabled()) {
        if (layout->Arrange(state.Local, parent != nullptr ? parent->Local : UiRect{}) && parent != nullptr) {
            // It fitted its own size to its children: place it again.
            const State refitted = Child(*parent, object.GetTransform());
            state.Pivot = refitted.Pivot;
            state.Local = refitted.Local;
            state.Scale = refitted.Scale;
        }
    }

    Emit(object, state);

    if (const auto* mask = object.GetComponent<RectMask>(); mask != nullptr && mask->Enabled()) {
        const UiRect own = ScreenRect(state);
        state.Clip = state.Clipped ? state.Clip.Intersect(own) : own;
        state.Clipped = true;
    }
    const auto& children = object.GetTransform().Children();
    for (std::size_t i = 0; i < children.size(); ++i) {
        Visit(children[i]->GetGameObject(), &state, nullptr);
    }
}

void UiSystem::Emit(Scene::GameObject& object, const State& state)
{
    const Outline* outline = object.GetComponent<Outline>();
    const bool hasOutline = outline != nullptr && outline->Enabled();
    for (const auto& component : object.Components()) {
        if (component->IsDestroyPending() || !component->Enabled()) {
            continue;
        }
        UiDrawItem item;
        if (const auto* graphic = dynamic_cast<const Graphic*>(component.get())) {
            item.Source = graphic;
            item.Kind = dynamic_cast<const Text*>(graphic) != nullptr ? UiDrawKind::Text : UiDrawKind::Image;
            item.Color = graphic->Color.ToVec4();
            item.Color.w *= state.Alpha;
            item.RaycastTarget = graphic->RaycastTarget;
            if (const auto* text = item.AsText()) {
                item.FontSize = text->ResolvedFontSize(state.Local.Size());
            }
        } else if (const auto* drawable = dynamic_cast<const ICanvasDrawable*>(component.get())) {
            item.Kind = UiDrawKind::Custom;
            item.Custom = drawable;
            item.Color.w = state.Alpha;
        } else {
            continue;
        }
        item.Object = &object;
        item.Layer = state.Layer;
        item.Rect = ScreenRect(state);
        item.Scale = state.Scale;
        item.Clipped = state.Clipped;
        item.Clip = state.Clip;
        item.BlocksRaycasts = state.BlocksRaycasts;
        item.Interactable = state.Interactable;
        if (hasOutline && item.Kind != UiDrawKind::Custom) {
            item.HasOutline = true;
            item.OutlineColor = outline->Color.ToVec4();
            item.OutlineColor.w *= state.Alpha;
            item.OutlineDistance = outline->Distance;
        }
        _scratchItems.push_back(item);
    }
}

std::optional<UiSystem::Hit> UiSystem::Raycast(glm::vec2 screen) const
{
    for (std::size_t i = _drawList.Items.size(); i-- > 0;) {
        const UiDrawItem& item = _drawList.Items[i];
        if (!item.RaycastTarget || !item.BlocksRaycasts || item.Kind == UiDrawKind::Custom) {
            continue;
        }
        const UiDrawLayer& layer = _drawList.Layers[item.Layer];
        if (layer.Mode == CanvasRenderMode::WorldSpace || !layer.TakesTouches) {
            continue;
        }
        if (item.Clipped && !item.Clip.Contains(screen)) {
            continue;
        }
        if (item.Rect.Contains(screen)) {
            return Hit{item.Object, i};
        }
    }
    return std::nullopt;
}

std::optional<UiSystem::Placement> UiSystem::PlacementOf(const Scene::GameObject& object) const
{
    if (!object.IsAlive()) {
        return std::nullopt;
    }
    // The chain from the object up to its topmost enabled canvas.
    std::vector<const Scene::Transform*> chain;
    Canvas* rootCanvas = nullptr;
    std::size_t rootIndex = 0;
    for (const Scene::Transform* t = &object.GetTransform(); t != nullptr; t = t->Parent()) {
        chain.push_back(t);
        if (auto* canvas = t->GetGameObject().GetComponent<Canvas>(); canvas != nullptr && canvas->Enabled()) {
            rootCanvas = canvas;
            rootIndex = chain.size() - 1;
        }
    }
    if (rootCanvas == nullptr || rootCanvas->RenderMode == CanvasRenderMode::WorldSpace) {
        return std::nullopt;
    }
    State state = RootState(*rootCanvas);
    for (std::size_t i = rootIndex; i-- > 0;) {
        state = Child(state, *chain[i]);
    }
    Placement placement;
    placement.Pivot = state.Pivot;
    placement.Scale = state.Scale;
    placement.Local = state.Local;
    placement.Screen = ScreenRect(state);
    placement.RootCanvas = rootCanvas;
    return placement;
}

std::optional<UiRect> UiSystem::ScreenRectOf(const Scene::GameObject& object) const
{
    const auto placement = PlacementOf(object);
    return placement ? std::optional<UiRect>(placement->Screen) : std::nullopt;
}

std::optional<glm::vec2> UiSystem::ScreenToLocalPoint(const Scene::GameObject& object, glm::vec2 screen) const
{
    const auto placement = PlacementOf(object);
    if (!placement || placement->Scale.x == 0.0f || placement->Scale.y == 0.0f) {
        return std::nullopt;
    }
    return (screen - placement->Pivot) / placement->Scale;
}

std::optional<std::size_t> UiSystem::DrawIndexOf(const Scene::GameObject& object) const
{
    for (std::size_t i = 0; i < _drawList.Items.size(); ++i) {
        if (_drawList.Items[i].Object == &object) {
            return i;
        }
    }
    return std::nullopt;
}

} // namespace Engine::UI
