#include "engine/ui/UiSystem.h"

#include "engine/core/Assert.h"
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
#include "engine/ui/UiComponents.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <numeric>
#include <type_traits>
#include <utility>

namespace Engine::Ui {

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
    Scene::GameObject::SetChangeListener(this);
}

UiSystem::~UiSystem()
{
    Detach();
    if (_current == this) {
        _current = nullptr;
    }
    if (Scene::GameObject::ChangeListener() == this) {
        Scene::GameObject::SetChangeListener(nullptr);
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
    const glm::vec2 fitted = glm::max(size, glm::vec2(1.0f));
    if (fitted != _screenSize) {
        _screenSize = fitted;
        _stale = true;
    }
    for (Canvas* canvas : Canvas::EnabledCanvases()) {
        if (canvas->IsActiveAndEnabled() && canvas->IsRootCanvas()) {
            FitRootCanvas(*canvas);
        }
    }
}

bool UiSystem::TakesTouches(const Canvas& canvas)
{
    const auto* raycaster = FindUi<GraphicRaycaster>(canvas.GetGameObject());
    return raycaster == nullptr || raycaster->Enabled();
}

UiSystem::State UiSystem::RootState(Canvas& canvas) const
{
    State state;
    if (canvas.RenderMode == CanvasRenderMode::WorldSpace) {
        if (const auto* rt = canvas.GetGameObject().GetRectTransform()) {
            const auto& r = rt->GetRect();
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
    Placed own;
    return Child(parent, child, child.IsRect(), own);
}

UiSystem::State UiSystem::Child(const State& parent, const Scene::Transform& child, bool rect, Placed& placed)
{
    const UiRect local = OwnPart(parent.Local, child, rect, placed);
    return Under(parent, placed.LayoutPosition, placed.LayoutScale, local);
}

UiRect UiSystem::OwnPart(const UiRect& parentLocal, const Scene::Transform& child, bool rect, Placed& placed)
{
    const glm::vec3& scale3 = child.LocalScale();
    placed.LayoutScale = {scale3.x, scale3.y};
    if (rect) {  // the node's copy of child.IsRect(): one cold line fewer to read
        const auto& rt = static_cast<const Scene::RectTransform&>(child);
        const RectLayoutInput input{rt.AnchorMin(), rt.AnchorMax(), rt.Pivot(), rt.AnchoredPosition(), rt.SizeDelta()};
        const RectLayoutResult layout = RectLayout::Compute(parentLocal, input);
        placed.LayoutPosition = layout.LocalPosition;
        return layout.Rect;
    }
    const glm::vec3 position = child.LocalPosition();
    placed.LayoutPosition = {position.x, position.y};
    return UiRect{};
}

UiSystem::State UiSystem::Under(const State& parent, glm::vec2 position, glm::vec2 scale, const UiRect& local)
{
    State state = parent;
    state.Pivot = parent.Pivot + parent.Scale * position;
    state.Local = local;
    state.Scale = parent.Scale * scale;
    return state;
}

// Out of line, so the note of a move (every anchored widget's, every frame, and every moving object of the
// 3D world's, which is not laid out) runs without a stack frame: each slow path is a jump at its end.
[[gnu::noinline]] void UiSystem::NoteTree(Scene::GameObject& object)
{
    NoteTreeChange(object, NodeOf(object));
}

[[gnu::noinline]] void UiSystem::NoteDirty(std::uint32_t index)
{
    _dirty.push_back(index);
}

void UiSystem::OnObjectChanged(Scene::GameObject& object, Scene::Change change)
{
    // The layout pass's own writes (fitting roots, arranging groups) are part of what it places; while
    // the whole list is stale there is nothing finer to note.
    if (_building || _stale) {
        return;
    }
    if (change == Scene::Change::Tree) {
        NoteTree(object);
        return;
    }
    const std::uint32_t handle = HandleOf(object);
    if (handle == NoNode) {
        return;
    }
    const std::uint32_t index = _nodeOfHandle[handle];
    if (index >= _nodes.size()) {
        return;  // not laid out (inactive, or outside every canvas): its activation is a tree change
    }
    std::uint8_t& notes = _notesOfHandle[handle];
    const std::uint8_t before = notes;
    notes = before | (change == Scene::Change::Placement ? Noted | NotedPlacement : Noted | NotedLooks);
    if (before == 0) {
        NoteDirty(index);
    }
}

void UiSystem::NoteTreeChange(Scene::GameObject& object, const Node* node)
{
    // Only changes in or next to the laid-out tree matter: a new object under a laid-out one, a UI
    // object (re)activated or moved. Objects of the 3D world come and go without a rebuild.
    const Scene::Transform* parent = object.GetTransform().Parent();
    const Node* parentNode = parent != nullptr ? NodeOf(parent->GetGameObject()) : nullptr;
    if (node != nullptr) {
        if (node->Parent == NoNode) {
            _stale = true;  // a root canvas: the list of roots and layers may change with it
            return;
        }
        // The object is visited again where it now is; the one it was under drops or keeps it.
        MarkRedo(static_cast<std::uint32_t>(node - _nodes.data()));
        MarkChildren(node->Parent);
    }
    if (_stale) {
        return;
    }
    if (parentNode != nullptr) {
        const auto parentIndex = static_cast<std::uint32_t>(parentNode - _nodes.data());
        if (node == nullptr || parentIndex != node->Parent) {
            // New under that parent: the rebuild looks for it among the parent's children. Room for
            // these notes is kept; a frame that brings more objects than that rebuilds everything.
            if (_arrivals.size() == _arrivals.capacity()) {
                _stale = true;
                return;
            }
            _arrivals.emplace_back(parentIndex, &object.GetTransform());
            MarkChildren(parentIndex);
        }
        return;
    }
    // Under nothing laid out: a new root, or an object that may carry a canvas of its own into the
    // tree. Under an inactive parent it shows nowhere until that parent is switched on (which is a
    // change of its own).
    if (parent == nullptr) {
        if (node != nullptr || object.GetTransform().IsRect()) {
            _stale = true;
        }
    } else if (parent->GetGameObject().ActiveInHierarchy() && (node != nullptr || object.GetTransform().IsRect())) {
        _stale = true;
    }
}

void UiSystem::MarkRedo(std::uint32_t index)
{
    Node& node = _nodes[index];
    if (!node.Redo) {
        node.Redo = true;
        _treeDirty.push_back(index);
    }
}

void UiSystem::MarkChildren(std::uint32_t index)
{
    if (_nodes[index].HasLayout) {
        // A layout group arranges its children again, and may fit its size to them and push its
        // siblings in a group above: the topmost group of the chain is visited again.
        std::uint32_t from = index;
        while (_nodes[from].Parent != NoNode && _nodes[_nodes[from].Parent].HasLayout) {
            from = _nodes[from].Parent;
        }
        if (_nodes[from].Parent == NoNode) {
            _stale = true;
        } else {
            MarkRedo(from);
        }
        return;
    }
    Node& node = _nodes[index];
    if (!node.ChildrenChanged) {
        node.ChildrenChanged = true;
        _treeDirty.push_back(index);
    }
}

std::uint32_t UiSystem::HandleOf(const Scene::GameObject& object) const
{
    const Scene::ListenerSlot& slot = object.Slot();
    if (slot.Pass != _pass || slot.Index >= _handleObject.size() || _handleObject[slot.Index] != &object) {
        return NoNode;
    }
    return slot.Index;
}

const UiSystem::Node* UiSystem::NodeOf(const Scene::GameObject& object) const
{
    const std::uint32_t handle = HandleOf(object);
    if (handle == NoNode) {
        return nullptr;
    }
    const std::uint32_t index = _nodeOfHandle[handle];
    return index < _nodes.size() ? &_nodes[index] : nullptr;
}

std::uint32_t UiSystem::HandleFor(Scene::GameObject& object, std::uint32_t index)
{
    const Scene::ListenerSlot slot = object.Slot();
    std::uint32_t handle = 0;
    if (slot.Pass == _pass && slot.Index < _handleObject.size() && _handleObject[slot.Index] == &object) {
        handle = slot.Index;  // visited again: it keeps its handle
    } else if (!_freeHandles.empty()) {
        handle = _freeHandles.back();
        _freeHandles.pop_back();
    } else {
        handle = static_cast<std::uint32_t>(_handleObject.size());
        _handleObject.push_back(nullptr);
        _nodeOfHandle.push_back(NoNode);
        _notesOfHandle.push_back(0);
        _partsOfHandle.emplace_back();
        _placedOfHandle.emplace_back();
    }
    _handleObject[handle] = &object;
    _nodeOfHandle[handle] = index;
    _notesOfHandle[handle] = 0;  // visited in full: nothing noted before counts
    object.Slot() = {_pass, handle};
    return handle;
}

void UiSystem::SettleHandles()
{
    // The merge cleared every handle's node and named the new one as it copied or visited each node. Only
    // the subtrees marked to be visited again can have lost objects (a node gone without a note fails the
    // merge), so the handles in them that were not named again are the ones let go.
    for (const std::uint32_t marked : _treeDirty) {
        const Node& top = _oldNodes[marked];
        if (!top.Redo) {
            continue;
        }
        for (std::uint32_t k = marked; k < top.End; ++k) {
            const std::uint32_t handle = _oldNodes[k].Handle;
            if (_handleObject[handle] != nullptr && _nodeOfHandle[handle] == NoNode) {
                _handleObject[handle] = nullptr;
                _freeHandles.push_back(handle);
            }
        }
    }
}

void UiSystem::Rebuild()
{
    if (!_stale) {
        FollowLayers();
    }
    if (!_stale && !_treeDirty.empty()) {
        const Spliced spliced = Splice();
        if (spliced == Spliced::Failed || (spliced == Spliced::Unfit && !Merge())) {
            _stale = true;
        }
    }
    if (_stale) {
        Build();
    } else if (!_dirty.empty()) {
        Refresh();
    }
}

void UiSystem::FollowLayers()
{
    for (const auto& [canvas, scaler] : _rootScalers) {
        if (!(canvas->Scaler == scaler)) {
            _stale = true;
            return;
        }
    }
    // A world-space canvas rides on whatever carries it in the 3D world; its matrix is a cached read.
    for (auto& layer : _drawList.Layers) {
        if (layer.Mode == CanvasRenderMode::WorldSpace) {
            layer.CanvasToWorld = layer.Source->GetTransform().LocalToWorldMatrix();
        }
    }
}

void UiSystem::Build()
{
    _building = true;
    _stale = false;
    _pass = ++_lastPass;
    _nodes.clear();
    _dirty.clear();
    _treeDirty.clear();
    _arrivals.clear();
    _markedChildren.clear();
    _nodeOfHandle.clear();
    _handleObject.clear();
    _notesOfHandle.clear();
    _partsOfHandle.clear();
    _placedOfHandle.clear();
    _freeHandles.clear();
    _scratchItems.clear();
    _scratchLayers.clear();
    _layerFill.clear();
    _itemsInOrder = true;
    _lastItemLayer = 0;
    _rootScalers.clear();
    for (Canvas* canvas : Canvas::EnabledCanvases()) {
        if (!canvas->IsActiveAndEnabled() || canvas->IsDestroyPending() || !canvas->IsRootCanvas()) {
            continue;
        }
        _rootScalers.emplace_back(canvas, canvas->Scaler);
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
        root.Layer = static_cast<std::uint32_t>(_scratchLayers.size());
        OpenLayer(layer);
        const auto first = static_cast<std::uint32_t>(_nodes.size());
        Visit(canvas->GetGameObject(), NoNode, &root);
        if (first < _nodes.size()) {
            _partsOfHandle[_nodes[first].Handle].RootCanvas = canvas;
        }
    }
    FinishList();
    _building = false;
}

void UiSystem::OpenLayer(const UiDrawLayer& layer)
{
    _scratchLayers.push_back(layer);
    _layerFill.push_back(0);
}

void UiSystem::NoteItems(std::size_t layer, std::uint32_t count)
{
    // Counted per layer as they come, so finishing the list need not read every item again.
    _itemsInOrder = _itemsInOrder && layer >= _lastItemLayer;
    _lastItemLayer = layer;
    _layerFill[layer] += count;
}

void UiSystem::FinishList()
{
    // Layers in draw order, then each item into its layer's slot, keeping tree order inside a layer.
    // The items' counts per layer (in _layerFill) and whether they came in layer order were noted as
    // they were pushed; a node's FirstItem is its FirstScratch unless the items are reordered here.
    const std::size_t layerCount = _scratchLayers.size();
    _layerRank.resize(layerCount);
    std::iota(_layerRank.begin(), _layerRank.end(), std::size_t{0});
    std::sort(_layerRank.begin(), _layerRank.end(), [this](std::size_t a, std::size_t b) {
        const auto& la = _scratchLayers[a];
        const auto& lb = _scratchLayers[b];
        return la.SortingOrder != lb.SortingOrder ? la.SortingOrder < lb.SortingOrder : la.Sequence < lb.Sequence;
    });
    _drawList.Layers.clear();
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
    // Usually the layers are already in draw order (no nested sorting canvas, roots enabled in their
    // order): then the built list is the draw list as it stands.
    bool inOrder = _itemsInOrder;
    for (std::size_t rank = 0; rank < layerCount && inOrder; ++rank) {
        inOrder = _layerRank[rank] == rank;
    }
    _listInTreeOrder = inOrder;
    if (inOrder) {
        std::swap(_drawList.Items, _scratchItems);
        ReserveNotes();
        return;
    }
    // The scratch list holds the nodes' items node by node in tree order, and an object's items are
    // consecutive in one layer: walking the nodes walks the items in order.
    _drawList.Items.resize(_scratchItems.size());
    for (Node& node : _nodes) {
        if (node.ItemCount == 0) {
            continue;
        }
        const std::size_t source = _scratchItems[node.FirstItem].Layer;
        const auto rank = static_cast<std::uint32_t>(rankOf[source]);
        const std::size_t position = positionOf[source];
        for (std::uint32_t k = 0; k < node.ItemCount; ++k) {
            UiDrawItem& item = _drawList.Items[position + k];
            item = _scratchItems[node.FirstItem + k];
            item.Layer = rank;
        }
        positionOf[source] += node.ItemCount;
        node.FirstItem = static_cast<std::uint32_t>(position);
    }
    ReserveNotes();
}

namespace {

// Room for `size` and then some, so a count that creeps up frame by frame (pooled widgets shown) does
// not make every frame that reaches a new high allocate.
template <typename T>
void Room(std::vector<T>& list, std::size_t size)
{
    if (list.capacity() < size) {
        list.reserve(size + size / 2 + 16);
    }
}

// Moves [first, last) to `dest`, which may overlap it, in pieces of 2 KB or less: the C library moves
// longer blocks with a string instruction that costs several times the instructions of its vector loop.
template <typename T>
void Slide(const T* first, const T* last, T* dest)
{
    static_assert(std::is_trivially_copyable_v<T>, "slid as bytes");
    constexpr std::size_t Piece = 2048 / sizeof(T) > 0 ? 2048 / sizeof(T) : 1;
    const auto count = static_cast<std::size_t>(last - first);
    if (dest < first) {
        for (std::size_t done = 0; done < count; done += Piece) {
            std::memmove(static_cast<void*>(dest + done), first + done, std::min(Piece, count - done) * sizeof(T));
        }
    } else if (dest > first) {
        for (std::size_t left = count; left > 0;) {
            const std::size_t piece = std::min(Piece, left);
            left -= piece;
            std::memmove(static_cast<void*>(dest + left), first + left, piece * sizeof(T));
        }
    }
}

} // namespace

void UiSystem::ReserveNotes()
{
    // Every object may report a change before the next build: room for all of them now (a node is
    // noted at most once as redone and once for its children).
    const std::size_t nodes = _nodes.size();
    Room(_dirty, nodes);
    Room(_dirtyBits, nodes / 64 + 1);
    Room(_treeDirty, 2 * nodes);
    Room(_arrivals, std::max<std::size_t>(64, nodes));
    Room(_markedChildren, _treeDirty.capacity() + _arrivals.capacity());
    Room(_handleObject, nodes);
    Room(_nodeOfHandle, nodes);
    Room(_notesOfHandle, nodes);
    Room(_partsOfHandle, nodes);
    Room(_placedOfHandle, nodes);
    Room(_freeHandles, _handleObject.capacity());
    // The next rebuild's lists, made in the spare ones, or edited in place with the new subtrees visited
    // onto the tail (an edit for each marked or arrived child at most).
    Room(_oldNodes, nodes);
    Room(_scratchItems, _drawList.Items.size());
    Room(_nodes, nodes + nodes / 4 + 16);
    Room(_drawList.Items, _drawList.Items.size() + _drawList.Items.size() / 4 + 16);
    Room(_edits, _markedChildren.capacity());
}

void UiSystem::ApplyGroup(const CanvasGroup* group, State& state) const
{
    if (group == nullptr) {
        return;
    }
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

void UiSystem::ApplyLayout(const Node& node, Placed& placed, const State* parent, State& state) const
{
    if (_partsOfHandle[node.Handle].Layout->Arrange(state.Local, parent != nullptr ? parent->Local : UiRect{}) && parent != nullptr) {
        // It fitted its own size to its children: place it again.
        const State refitted = Child(*parent, *node.Transform, node.RectTransform, placed);
        state.Pivot = refitted.Pivot;
        state.Local = refitted.Local;
        state.Scale = refitted.Scale;
    }
}

UiSystem::State UiSystem::ChildState(std::uint32_t parent) const
{
    const Node& node = _nodes[parent];
    State state = _placedOfHandle[node.Handle].Own;
    ClipUnder(node, state);
    return state;
}

void UiSystem::Visit(Scene::GameObject& object, std::uint32_t parent, const State* root)
{
    if (!object.ActiveInHierarchy() || object.IsDestroyPending()) {
        return;
    }
    const auto index = static_cast<std::uint32_t>(_nodes.size());
    Node& node = _nodes.emplace_back();  // filled in place: nothing is added to the list until its children
    node.Object = &object;
    node.Transform = &object.GetTransform();
    node.RectTransform = node.Transform->IsRect();
    node.Handle = HandleFor(object, index);
    _placedOfHandle[node.Handle] = Placed{};  // placed afresh, as a new node would be
    node.Parent = parent;
    // The first of each kind that is not on its way out counts, when it is enabled. The graphics are
    // noted on the way (one walk over the components: they are what a full build waits on memory for).
    Canvas* canvas = nullptr;
    Parts parts;
    bool seenGroup = false, seenCanvas = false, seenLayout = false, seenMask = false, seenOutline = false;
    std::array<Scene::Component*, 4> drawn{};
    std::size_t drawnCount = 0;
    for (const auto& component : object.Components()) {
        if (component->IsDestroyPending()) {
            continue;
        }
        Scene::Component* c = component.get();
        const UiRole role = RoleOf(*c);
        if ((role == UiRole::Image || role == UiRole::Text || role == UiRole::Drawable) && c->Enabled()) {
            // More graphics than room: Emit walks the components itself.
            if (drawnCount < drawn.size()) {
                drawn[drawnCount] = c;
            }
            ++drawnCount;
            continue;
        }
        switch (role) {
        case UiRole::CanvasGroup:
            if (!std::exchange(seenGroup, true) && c->Enabled()) {
                node.Group = static_cast<const CanvasGroup*>(c);
            }
            break;
        case UiRole::Canvas:
            if (!std::exchange(seenCanvas, true) && c->Enabled()) {
                canvas = static_cast<Canvas*>(c);
            }
            break;
        case UiRole::LayoutGroup:
            if (!std::exchange(seenLayout, true) && c->Enabled()) {
                parts.Layout = static_cast<LayoutGroup*>(c);
            }
            break;
        case UiRole::RectMask:
            if (!std::exchange(seenMask, true) && c->Enabled()) {
                node.Masked = true;
            }
            break;
        case UiRole::Outline:
            if (!std::exchange(seenOutline, true) && c->Enabled()) {
                parts.OutlineOf = static_cast<const Outline*>(c);
            }
            break;
        default:
            break;
        }
    }

    node.HasLayout = parts.Layout != nullptr;
    node.HasOutline = parts.OutlineOf != nullptr;
    _partsOfHandle[node.Handle] = parts;
    State state = root != nullptr ? *root
                                  : Child(ChildState(parent), object.GetTransform(), node.RectTransform,
                                          _placedOfHandle[node.Handle]);
    ApplyGroup(node.Group, state);
    if (root == nullptr && canvas != nullptr && canvas->OverrideSorting) {
        UiDrawLayer layer;
        layer.Source = canvas;
        const UiDrawLayer& outer = _scratchLayers[state.Layer];
        layer.Mode = outer.Mode;
        layer.CanvasToWorld = outer.CanvasToWorld;
        layer.SortingOrder = canvas->SortingOrder;
        layer.Sequence = _scratchLayers.size();
        canvas->SetScaleFactor(outer.Source->ScaleFactor());
        layer.TakesTouches = TakesTouches(*canvas);
        state.Layer = static_cast<std::uint32_t>(_scratchLayers.size());
        OpenLayer(layer);
        node.Layered = true;
    }
    if (node.HasLayout) {
        const State parentState = root == nullptr ? ChildState(parent) : State{};
        ApplyLayout(node, _placedOfHandle[node.Handle], root == nullptr ? &parentState : nullptr, state);
    }
    _placedOfHandle[node.Handle].Own = state;
    node.Layer = state.Layer;

    Emit(object, index, state, std::span<Scene::Component* const>(drawn.data(), std::min(drawnCount, drawn.size())),
         drawnCount > drawn.size());

    const auto& children = object.GetTransform().Children();
    for (std::size_t i = 0; i < children.size(); ++i) {
        Visit(children[i]->GetGameObject(), index, nullptr);
    }
    _nodes[index].End = static_cast<std::uint32_t>(_nodes.size());
    if (_nodes[index].Layered && parent != NoNode) {
        _nodes[parent].Layered = true;
    }
}

void UiSystem::Fill(UiDrawItem& item, const State& state, const Outline* outline)
{
    if (item.Kind == UiDrawKind::Custom) {
        item.Color = glm::vec4(1.0f, 1.0f, 1.0f, state.Alpha);
    } else {
        const Graphic& graphic = *item.Source;
        item.Color = graphic.Color->ToVec4();
        item.Color.w *= state.Alpha;
        item.RaycastTarget = graphic.RaycastTarget;
        if (item.Kind == UiDrawKind::Text) {
            item.FontSize = static_cast<const Text&>(graphic).ResolvedFontSize(state.Local.Size());
        }
    }
    FillPlacement(item, state);
    if (outline != nullptr && item.Kind != UiDrawKind::Custom) {
        item.HasOutline = true;
        item.OutlineColor = outline->Color->ToVec4();
        item.OutlineColor.w *= state.Alpha;
        item.OutlineDistance = outline->Distance;
    }
}

void UiSystem::Emit(Scene::GameObject& object, std::uint32_t node, const State& state,
                    std::span<Scene::Component* const> drawn, bool more)
{
    Node& n = _nodes[node];
    n.FirstItem = static_cast<std::uint32_t>(_scratchItems.size());  // its place in the scratch list
    const Outline* outline = OutlineOf(n);
    const auto emit = [&](Scene::Component& component) {
        const UiRole role = RoleOf(component);
        if (role != UiRole::Image && role != UiRole::Text && role != UiRole::Drawable) {
            return;
        }
        UiDrawItem& item = _scratchItems.emplace_back();  // made in place
        if (role == UiRole::Drawable) {
            // Rare (effects under a canvas), and the cross-cast is the only way to its interface.
            item.Kind = UiDrawKind::Custom;
            item.Custom = dynamic_cast<const ICanvasDrawable*>(&component);
        } else {
            item.Source = static_cast<const Graphic*>(&component);
            item.Kind = role == UiRole::Text ? UiDrawKind::Text : UiDrawKind::Image;
        }
        item.Object = &object;
        item.Layer = state.Layer;
        Fill(item, state, outline);
        NoteItems(item.Layer, 1);
    };
    if (!more) {
        for (Scene::Component* component : drawn) {
            emit(*component);
        }
    } else {
        for (const auto& component : object.Components()) {
            if (!component->IsDestroyPending() && component->Enabled()) {
                emit(*component);
            }
        }
    }
    n.ItemCount = static_cast<std::uint32_t>(_scratchItems.size()) - n.FirstItem;
}

void UiSystem::RestartItemCounts(std::size_t layerCount)
{
    // The layers stay as they are (a change that would open or close one falls back to a full build); their
    // items are counted again as the kept list is made. World-space layers have followed their canvases.
    _layerFill.assign(layerCount, 0);
    _itemsInOrder = true;
    _lastItemLayer = 0;
    for (std::size_t rank = 0; rank < _drawList.Layers.size() && rank < _layerRank.size(); ++rank) {
        _scratchLayers[_layerRank[rank]].CanvasToWorld = _drawList.Layers[rank].CanvasToWorld;
    }
}

bool UiSystem::Merge()
{
    // The new list is made in tree order from the old one: unmarked subtrees are copied over with their
    // items, marked ones visited again. Old nodes are reached only through live objects: a marked
    // parent's current children, or the old children of an object known to be alive, so nothing
    // destroyed since the last build is looked at.
    _building = true;
    std::sort(_treeDirty.begin(), _treeDirty.end());
    std::sort(_arrivals.begin(), _arrivals.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::swap(_nodes, _oldNodes);
    _nodes.clear();
    _dirty.clear();
    _scratchItems.clear();
    std::fill(_nodeOfHandle.begin(), _nodeOfHandle.end(), NoNode);  // named again as nodes are placed
    const std::size_t layerCount = _scratchLayers.size();
    RestartItemCounts(layerCount);
    bool kept = true;
    for (std::uint32_t k = 0; k < _oldNodes.size() && kept; k = _oldNodes[k].End) {
        kept = Keep(k, NoNode);
    }
    _arrivals.clear();
    _markedChildren.clear();
    if (!kept || _scratchLayers.size() != layerCount) {
        _treeDirty.clear();
        _building = false;
        return false;
    }
    SettleHandles();
    _treeDirty.clear();
    FinishList();
    _building = false;
    return true;
}

UiSystem::Spliced UiSystem::Splice()
{
    // The usual shape change, a pooled widget shown or hidden, takes a subtree out of the list or puts one
    // in among its parent's children. When every change is of that kind (each marked node is a parent whose
    // children changed, one of those children, or a subtree visited again whole, none opening a layer) and
    // the draw list is in tree order, the lists are edited where they are: the new subtrees are visited
    // onto the list's tail, the runs of kept nodes and items between the edits slide to their new places,
    // and only the nodes that moved are renumbered. The result is the list Merge would make.
    if (!_listInTreeOrder) {
        return Spliced::Unfit;
    }
    std::sort(_treeDirty.begin(), _treeDirty.end());
    std::sort(_arrivals.begin(), _arrivals.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // A marked node whose parent's children changed is taken out (and visited again where it now is) by
    // its parent's walk; any other marked node is a place of its own. Marks under a node visited again
    // whole are done with it.
    const auto marks = _treeDirty.size();
    const auto byParent = [&](const Node& node) {
        return node.Redo && node.Parent != NoNode && _nodes[node.Parent].ChildrenChanged;
    };
    for (std::size_t m = 0; m < marks;) {
        const Node& node = _nodes[_treeDirty[m]];
        if (!byParent(node)) {
            if (node.Layered || node.Parent == NoNode) {
                return Spliced::Unfit;  // layers may come, go or swap places
            }
            // The list stays in tree order only if what comes in lands among its own layer's items.
            const UiDrawLayer& layer = _drawList.Layers[node.Layer];
            const std::uint32_t lastItem = node.End < _nodes.size() ? _nodes[node.End].FirstItem
                                                                    : static_cast<std::uint32_t>(_drawList.Items.size());
            if (node.FirstItem < layer.FirstItem || lastItem > layer.FirstItem + layer.ItemCount) {
                return Spliced::Unfit;
            }
        }
        ++m;
        while (node.Redo && m < marks && _treeDirty[m] < node.End) {
            ++m;
        }
    }

    _building = true;
    const auto oldCount = static_cast<std::uint32_t>(_nodes.size());
    const auto oldItems = static_cast<std::uint32_t>(_drawList.Items.size());
    const std::size_t layerCount = _scratchLayers.size();
    RestartItemCounts(layerCount);
    _scratchItems.clear();
    _edits.clear();
    const auto itemAt = [&](std::uint32_t index) { return index < oldCount ? _nodes[index].FirstItem : oldItems; };
    const auto push = [&](std::uint32_t position, std::uint32_t removeEnd, std::uint32_t newFirst,
                          std::uint32_t itemFirst, std::uint32_t owner) {
        if (!_edits.empty() && removeEnd == position) {
            Edit& last = _edits.back();
            if (last.Position == position && last.RemoveEnd == position && last.Owner == owner &&
                last.NewEnd == newFirst && last.ItemEnd == itemFirst) {
                // Visited one after the other to the same place: one edit.
                last.NewEnd = static_cast<std::uint32_t>(_nodes.size());
                last.ItemEnd = static_cast<std::uint32_t>(_scratchItems.size());
                return;
            }
        }
        Edit& edit = _edits.emplace_back();
        edit.Position = position;
        edit.RemoveEnd = removeEnd;
        edit.NewFirst = newFirst;
        edit.NewEnd = static_cast<std::uint32_t>(_nodes.size());
        edit.ItemFirst = itemFirst;
        edit.ItemEnd = static_cast<std::uint32_t>(_scratchItems.size());
        edit.Owner = owner;
        edit.ItemPosition = itemAt(position);
        edit.ItemRemoveEnd = itemAt(removeEnd);
    };
    for (std::size_t m = 0; m < marks;) {
        const std::uint32_t site = _treeDirty[m];
        const std::uint32_t siteEnd = _nodes[site].End;
        if (_nodes[site].Redo && !byParent(_nodes[site])) {
            const auto newFirst = static_cast<std::uint32_t>(_nodes.size());
            const auto itemFirst = static_cast<std::uint32_t>(_scratchItems.size());
            const std::uint32_t parent = _nodes[site].Parent;
            Visit(*_nodes[site].Object, parent, nullptr);
            push(site, siteEnd, newFirst, itemFirst, parent);
        } else if (!_nodes[site].Redo) {
            // As Keep walks a parent whose children changed: the kept children come in their old order,
            // the marked ones are visited again where they now are, the old marked ones go. The marked
            // old children are found among the marks after the parent's (the first of a child's marks is
            // its own; the rest lie in its subtree).
            const auto markedChild = [&](std::size_t& at, std::uint32_t before) {
                while (at < marks && _treeDirty[at] < before) {
                    const Node& marked = _nodes[_treeDirty[at]];
                    ++at;
                    if (marked.Redo && marked.Parent == site) {
                        const std::uint32_t child = _treeDirty[at - 1];
                        while (at < marks && _treeDirty[at] < marked.End) {
                            ++at;
                        }
                        return child;
                    }
                }
                return NoNode;
            };
            for (std::size_t at = m + 1;;) {
                const std::uint32_t child = markedChild(at, siteEnd);
                if (child == NoNode) {
                    break;
                }
                _markedChildren.push_back(_nodes[child].Transform);
            }
            const auto arrived = std::lower_bound(_arrivals.begin(), _arrivals.end(), site,
                                                  [](const auto& a, std::uint32_t p) { return a.first < p; });
            for (auto it = arrived; it != _arrivals.end() && it->first == site; ++it) {
                _markedChildren.push_back(it->second);
            }
            const auto nextKept = [&](std::uint32_t k) {
                while (k < siteEnd && _nodes[k].Redo) {
                    k = _nodes[k].End;
                }
                return k;
            };
            std::size_t removal = m + 1;  // the marks of the old children that go, not yet taken out
            const auto removeBefore = [&](std::uint32_t position) {
                for (std::uint32_t child = markedChild(removal, position); child != NoNode;
                     child = markedChild(removal, position)) {
                    push(child, _nodes[child].End, static_cast<std::uint32_t>(_nodes.size()),
                         static_cast<std::uint32_t>(_scratchItems.size()), site);
                }
            };
            std::uint32_t next = nextKept(site + 1);
            for (const Scene::Transform* child : _nodes[site].Transform->Children()) {
                if (next < siteEnd && child == _nodes[next].Transform) {
                    next = nextKept(_nodes[next].End);
                } else if (std::find(_markedChildren.begin(), _markedChildren.end(), child) != _markedChildren.end()) {
                    const auto newFirst = static_cast<std::uint32_t>(_nodes.size());
                    const auto itemFirst = static_cast<std::uint32_t>(_scratchItems.size());
                    Visit(child->GetGameObject(), site, nullptr);
                    if (_nodes.size() != newFirst) {
                        removeBefore(next);
                        push(next, next, newFirst, itemFirst, site);
                    }
                }
            }
            _markedChildren.clear();
            if (next < siteEnd) {
                _building = false;
                return Spliced::Failed;  // an old child went without a note
            }
            removeBefore(siteEnd);
        }
        const bool whole = _nodes[site].Redo;
        ++m;
        while (whole && m < marks && _treeDirty[m] < siteEnd) {
            ++m;
        }
    }
    if (_scratchLayers.size() != layerCount) {
        _building = false;
        return Spliced::Failed;
    }

    // The changed parents' marks are done. The edits go in list order; where several land at one index,
    // what goes at the end of a deeper subtree comes first. Handles of the old nodes that went and were not
    // visited again are let go.
    for (const std::uint32_t marked : _treeDirty) {
        if (!_nodes[marked].Redo) {
            _nodes[marked].ChildrenChanged = false;
        }
    }
    std::sort(_edits.begin(), _edits.end(), [](const Edit& a, const Edit& b) {
        return a.Position != b.Position ? a.Position < b.Position : a.Owner > b.Owner;
    });
    std::uint32_t nodeShift = 0;
    std::uint32_t itemShift = 0;
    for (Edit& edit : _edits) {
        edit.NodeShift = nodeShift;
        edit.ItemShift = itemShift;
        nodeShift += (edit.NewEnd - edit.NewFirst) - (edit.RemoveEnd - edit.Position);
        itemShift += (edit.ItemEnd - edit.ItemFirst) - (edit.ItemRemoveEnd - edit.ItemPosition);
        for (std::uint32_t k = edit.Position; k < edit.RemoveEnd; ++k) {
            const std::uint32_t handle = _nodes[k].Handle;
            if (_nodeOfHandle[handle] == k) {
                _nodeOfHandle[handle] = NoNode;
                _handleObject[handle] = nullptr;
                _freeHandles.push_back(handle);
            }
        }
    }
    _spliceNodeShift = nodeShift;
    _spliceItemShift = itemShift;
    _treeDirty.clear();
    _arrivals.clear();
    if (_edits.empty()) {
        _nodes.resize(oldCount);
        _building = false;
        return Spliced::Done;
    }
    // The new subtrees wait in the spare list while the old ones slide.
    _oldNodes.assign(_nodes.begin() + oldCount, _nodes.end());
    const std::uint32_t first = _edits.front().Position;
    const std::size_t segments = _edits.size() + 1;
    const auto segmentFrom = [&](std::size_t i) { return i == 0 ? 0u : _edits[i - 1].RemoveEnd; };
    const auto segmentTo = [&](std::size_t i) { return i < _edits.size() ? _edits[i].Position : oldCount; };
    const auto nodeShiftOf = [&](std::size_t i) { return i < _edits.size() ? _edits[i].NodeShift : nodeShift; };
    const auto itemFrom = [&](std::size_t i) { return i == 0 ? 0u : _edits[i - 1].ItemRemoveEnd; };
    const auto itemTo = [&](std::size_t i) { return i < _edits.size() ? _edits[i].ItemPosition : oldItems; };
    const auto itemShiftOf = [&](std::size_t i) { return i < _edits.size() ? _edits[i].ItemShift : itemShift; };
    // Where as many nodes and items came in before a run as went, the run stays where it is and keeps its
    // numbers, unless a parent of one of its nodes outside it moved (those parents are the ancestors of its
    // first node). Only the subtrees that end past it, the ancestors of its last node, end elsewhere: they
    // are set now, while every old node is where it was. Such runs are common: a pooled widget hidden and
    // another shown cancel out behind both.
    bool lastRunStays = false;
    const auto runStays = [&](std::size_t i) -> bool& { return i < _edits.size() ? _edits[i].RunStays : lastRunStays; };
    for (std::size_t i = 1; i < segments; ++i) {
        const std::uint32_t from = segmentFrom(i);
        const std::uint32_t to = segmentTo(i);
        if (from == to || nodeShiftOf(i) != 0 || itemShiftOf(i) != 0) {
            continue;
        }
        bool stays = true;
        for (std::uint32_t k = _nodes[from].Parent; k != NoNode && k >= first && stays; k = _nodes[k].Parent) {
            stays = ShiftOf(k) == 0;
        }
        if (!stays) {
            continue;
        }
        runStays(i) = true;
        for (std::uint32_t k = to - 1; k != NoNode && k >= from; k = _nodes[k].Parent) {
            _nodes[k].End += ShiftOfEnd(_nodes[k].End, k);
        }
    }
    _dirty.erase(std::remove_if(_dirty.begin(), _dirty.end(), [first](std::uint32_t d) { return d >= first; }),
                 _dirty.end());
    const std::uint32_t newCount = oldCount + nodeShift;
    const std::uint32_t newItems = oldItems + itemShift;
    Room(_nodes, std::max(oldCount, newCount));
    _nodes.resize(std::max(oldCount, newCount));
    Room(_drawList.Items, std::max(oldItems, newItems));
    _drawList.Items.resize(std::max(oldItems, newItems));

    // Runs that move down go first, in order, then the ones that move up, from the last: no run lands on
    // one not moved yet. A run of nodes is renumbered as soon as it is in place, while it is in cache.
    UiDrawItem* const items = _drawList.Items.data();
    for (std::size_t i = 1; i < segments; ++i) {
        const auto shift = static_cast<std::int32_t>(itemShiftOf(i));
        if (shift < 0) {
            Slide(items + itemFrom(i), items + itemTo(i), items + (itemFrom(i) + itemShiftOf(i)));
        }
    }
    for (std::size_t i = segments; i-- > 1;) {
        const auto shift = static_cast<std::int32_t>(itemShiftOf(i));
        if (shift > 0) {
            Slide(items + itemFrom(i), items + itemTo(i), items + (itemFrom(i) + itemShiftOf(i)));
        }
    }
    for (std::size_t i = 1; i < segments; ++i) {
        if (static_cast<std::int32_t>(nodeShiftOf(i)) < 0) {
            ShiftSegment(i, segmentFrom(i), segmentTo(i));
        }
    }
    for (std::size_t i = segments; i-- > 1;) {
        if (runStays(i)) {
            NoteStayingRun(segmentFrom(i), segmentTo(i));
        } else if (static_cast<std::int32_t>(nodeShiftOf(i)) >= 0) {
            ShiftSegment(i, segmentFrom(i), segmentTo(i));
        }
    }
    Node* const nodes = _nodes.data();
    // The new subtrees into the gaps, their indices from the tail's to their own.
    for (const Edit& edit : _edits) {
        const std::uint32_t base = edit.Position + edit.NodeShift;
        const std::uint32_t itemBase = edit.ItemPosition + edit.ItemShift;
        const std::uint32_t owner = edit.Owner + ShiftOf(edit.Owner);
        std::copy(_scratchItems.begin() + edit.ItemFirst, _scratchItems.begin() + edit.ItemEnd, items + itemBase);
        for (std::uint32_t k = edit.NewFirst; k < edit.NewEnd; ++k) {
            const std::uint32_t index = k - edit.NewFirst + base;
            Node& node = nodes[index];
            node = _oldNodes[k - oldCount];
            node.Parent = node.Parent - edit.NewFirst < edit.NewEnd - edit.NewFirst ? node.Parent - edit.NewFirst + base
                                                                                  : owner;
            node.End = node.End - edit.NewFirst + base;
            node.FirstItem = node.FirstItem - edit.ItemFirst + itemBase;
            _nodeOfHandle[node.Handle] = index;
        }
    }
    // Before the first edit nothing moved: only the subtrees around it end elsewhere.
    for (std::uint32_t k = _edits.front().Owner; k != NoNode; k = nodes[k].Parent) {
        nodes[k].End += ShiftOfEnd(nodes[k].End, k);
    }
    _nodes.resize(newCount);
    _drawList.Items.resize(newItems);
    // All the edits are in one layer's items (no subtree that opens a layer was touched): the owners'.
    for (const Edit& edit : _edits) {
        const std::uint32_t change = (edit.ItemEnd - edit.ItemFirst) - (edit.ItemRemoveEnd - edit.ItemPosition);
        if (change == 0) {
            continue;
        }
        const std::uint32_t layer = _nodes[edit.Owner + ShiftOf(edit.Owner)].Layer;
        _drawList.Layers[layer].ItemCount += static_cast<std::size_t>(static_cast<std::int32_t>(change));
        for (std::size_t later = layer + 1; later < _drawList.Layers.size(); ++later) {
            _drawList.Layers[later].FirstItem += static_cast<std::size_t>(static_cast<std::int32_t>(change));
        }
    }
    ReserveNotes();
    _building = false;
    return Spliced::Done;
}

std::uint32_t UiSystem::ShiftOf(std::uint32_t old) const
{
    // A kept node moves by the edits at or before it (a new subtree put in at its index comes before it).
    const auto after = std::upper_bound(_edits.begin(), _edits.end(), old,
                                        [](std::uint32_t o, const Edit& e) { return o < e.Position; });
    return after == _edits.end() ? _spliceNodeShift : after->NodeShift;
}

std::uint32_t UiSystem::ShiftOfEnd(std::uint32_t end, std::uint32_t old) const
{
    // The end of the subtree at `old` moves by the edits before it, and by a new subtree put in at the end
    // when it hangs from a node of that subtree (a later sibling's subtree would start there too).
    auto edit = std::lower_bound(_edits.begin(), _edits.end(), end,
                                 [](const Edit& e, std::uint32_t o) { return e.Position < o; });
    std::uint32_t shift = edit == _edits.end() ? _spliceNodeShift : edit->NodeShift;
    for (; edit != _edits.end() && edit->Position == end; ++edit) {
        if (edit->Owner >= old) {
            shift += (edit->NewEnd - edit->NewFirst) - (edit->RemoveEnd - edit->Position);
        }
    }
    return shift;
}

void UiSystem::ShiftSegment(std::size_t segment, std::uint32_t from, std::uint32_t to)
{
    // The kept nodes old [from, to) go `shift` further on: parents in the run move with it, others by
    // their own run's shift; a subtree that ends inside the run ends `shift` further on. The run is moved
    // a piece at a time and each piece renumbered as soon as it lands, while it is still in cache (a run
    // is longer than the cache holds); a run moving up goes from its end, so no node is overwritten
    // before it is moved.
    const std::uint32_t shift = segment < _edits.size() ? _edits[segment].NodeShift : _spliceNodeShift;
    const std::uint32_t itemShift = segment < _edits.size() ? _edits[segment].ItemShift : _spliceItemShift;
    Node* const nodes = _nodes.data();
    std::uint32_t* const nodeOfHandle = _nodeOfHandle.data();
    const std::uint8_t* const notesOfHandle = _notesOfHandle.data();
    std::uint32_t outside = NoNode;  // the last parent outside the run (most share one) and its shift
    std::uint32_t outsideShift = 0;
    constexpr std::uint32_t Piece = 2048 / sizeof(Node);
    const bool up = static_cast<std::int32_t>(shift) > 0;
    for (std::uint32_t left = to - from; left > 0;) {
        const std::uint32_t count = std::min(Piece, left);
        left -= count;
        const std::uint32_t first = up ? from + left : to - left - count;
        if (shift != 0) {
            std::memmove(static_cast<void*>(nodes + (first + shift)), nodes + first, count * sizeof(Node));
        }
        for (std::uint32_t old = first; old < first + count; ++old) {
            const std::uint32_t index = old + shift;
            Node& node = nodes[index];
            // Read once: the handle table's writes might otherwise be the node's fields for the compiler.
            const std::uint32_t parent = node.Parent;
            const std::uint32_t end = node.End;
            const std::uint32_t handle = node.Handle;
            std::uint32_t parentShift = shift;
            if (parent - from >= to - from) {  // outside the run, or none
                if (parent != outside) {
                    outside = parent;
                    outsideShift = parent != NoNode ? ShiftOf(parent) : 0;
                }
                parentShift = outsideShift;
            }
            node.Parent = parent + parentShift;
            node.End = end + (end < to ? shift : ShiftOfEnd(end, old));
            node.FirstItem += itemShift;
            nodeOfHandle[handle] = index;
            if (notesOfHandle[handle] != 0) {
                _dirty.push_back(index);
            }
        }
    }
}

void UiSystem::NoteStayingRun(std::uint32_t from, std::uint32_t to)
{
    // The run's nodes keep their numbers: only what was noted on them is noted again.
    const Node* const nodes = _nodes.data();
    const std::uint8_t* const notesOfHandle = _notesOfHandle.data();
    for (std::uint32_t k = from; k < to; ++k) {
        if (notesOfHandle[nodes[k].Handle] != 0) {
            _dirty.push_back(k);
        }
    }
}

void UiSystem::Prefetch(const Node& node) const
{
    __builtin_prefetch(&_placedOfHandle[node.Handle]);
    // Only addresses are worked out here: nothing of the objects is read until they are placed.
    __builtin_prefetch(&node.Transform->LocalScale());
    if (node.RectTransform) {
        const auto* rect = static_cast<const Scene::RectTransform*>(node.Transform);
        __builtin_prefetch(&rect->AnchorMin());
        __builtin_prefetch(&rect->SizeDelta());
    }
    if (node.Group != nullptr) {
        __builtin_prefetch(&node.Group->Alpha);
    }
}

std::uint32_t UiSystem::CopyNode(std::uint32_t old, std::uint32_t parent, std::uint32_t base, std::uint32_t first,
                                 std::uint32_t end)
{
    // The node is one of the old block [first, end) copied to `base`: a parent inside the block moves
    // with it, one outside it (the block's top-level nodes) is `parent`. Node and items are copied
    // straight into their new lists and adjusted there.
    const auto index = static_cast<std::uint32_t>(_nodes.size());
    Node& node = _nodes.emplace_back(_oldNodes[old]);
    node.Parent = node.Parent - first < end - first ? node.Parent - first + base : parent;
    node.End = node.End - first + base;
    node.Redo = false;
    node.ChildrenChanged = false;
    const auto firstScratch = static_cast<std::uint32_t>(_scratchItems.size());
    for (std::uint32_t k = 0; k < node.ItemCount; ++k) {
        UiDrawItem& item = _scratchItems.emplace_back(_drawList.Items[node.FirstItem + k]);
        item.Layer = static_cast<std::uint32_t>(_layerRank[item.Layer]);  // back from draw order to the order layers were opened in
    }
    if (node.ItemCount != 0) {
        NoteItems(node.Layer, node.ItemCount);
    }
    node.FirstItem = firstScratch;
    _nodeOfHandle[node.Handle] = index;
    if (_notesOfHandle[node.Handle] != 0) {
        _dirty.push_back(index);
    }
    return index;
}

void UiSystem::CopyBlock(std::uint32_t first, std::uint32_t end, std::uint32_t parent)
{
    // Whole subtrees side by side in the old list, nothing in them marked: copied as they were, indices
    // shifted; the top-level ones hang from `parent`.
    if (first == end) {
        return;
    }
    const auto base = static_cast<std::uint32_t>(_nodes.size());
    bool layered = false;
    if (!_listInTreeOrder) {
        for (std::uint32_t k = first; k < end; ++k) {
            const std::uint32_t index = CopyNode(k, parent, base, first, end);
            layered = layered || (_nodes[index].Parent == parent && _nodes[index].Layered);
        }
    } else {
        // The last list's items are in tree order, so the block's items lie side by side too: both
        // go over in one copy each, and only the indices are adjusted.
        const std::uint32_t count = end - first;
        const std::uint32_t firstItem = _oldNodes[first].FirstItem;
        const auto scratchBase = static_cast<std::uint32_t>(_scratchItems.size());
        _nodes.insert(_nodes.end(), _oldNodes.begin() + first, _oldNodes.begin() + end);
        // Locals, so the loop keeps them in registers rather than reloading members after every store.
        Node* const nodes = _nodes.data();
        std::uint32_t* const nodeOfHandle = _nodeOfHandle.data();
        const std::uint8_t* const notesOfHandle = _notesOfHandle.data();
        std::size_t* const fill = _layerFill.data();
        std::size_t lastLayer = _lastItemLayer;
        bool inOrder = _itemsInOrder;
        std::uint32_t items = 0;
        for (std::uint32_t index = base; index < base + count; ++index) {
            Node& node = nodes[index];
            if (node.Parent - first < count) {
                node.Parent = node.Parent - first + base;
            } else {
                node.Parent = parent;
                layered = layered || node.Layered;
            }
            node.End = node.End - first + base;
            node.FirstItem = node.FirstItem - firstItem + scratchBase;
            node.Redo = false;
            node.ChildrenChanged = false;
            nodeOfHandle[node.Handle] = index;
            if (notesOfHandle[node.Handle] != 0) {
                _dirty.push_back(index);
            }
            if (node.ItemCount != 0) {
                // As NoteItems counts them.
                inOrder = inOrder && node.Layer >= lastLayer;
                lastLayer = node.Layer;
                fill[lastLayer] += node.ItemCount;
                items += node.ItemCount;
            }
        }
        _lastItemLayer = lastLayer;
        _itemsInOrder = inOrder;
        const auto from = _drawList.Items.begin() + firstItem;
        _scratchItems.insert(_scratchItems.end(), from, from + items);
    }
    if (layered && parent != NoNode) {
        _nodes[parent].Layered = true;
    }
}

bool UiSystem::Unmarked(std::uint32_t old) const
{
    const auto marked = std::lower_bound(_treeDirty.begin(), _treeDirty.end(), old);
    return marked == _treeDirty.end() || *marked >= _oldNodes[old].End;
}

std::uint32_t UiSystem::NextKept(std::uint32_t old, std::uint32_t end) const
{
    while (old < end && _oldNodes[old].Redo) {
        old = _oldNodes[old].End;
    }
    return old;
}

bool UiSystem::Keep(std::uint32_t old, std::uint32_t parent)
{
    const Node& source = _oldNodes[old];
    if (source.Redo) {
        if (source.Layered) {
            return false;
        }
        Visit(*source.Object, parent, nullptr);
        return true;
    }
    if (Unmarked(old)) {
        CopyBlock(old, source.End, parent);  // nothing changed in the subtree
        return true;
    }
    if (source.ChildrenChanged && source.Layered) {
        return false;  // layers under it may come, go or swap places
    }
    const std::uint32_t index = CopyNode(old, parent, static_cast<std::uint32_t>(_nodes.size()), old, old + 1);
    // Children nothing was noted on that follow each other in the old list are copied in one go: the
    // run waiting to be copied is [run, runEnd).
    std::uint32_t run = old + 1;
    std::uint32_t runEnd = old + 1;
    const auto flush = [&] {
        CopyBlock(run, runEnd, index);
        run = runEnd;
    };
    // The children are met in the old list's order, so the first mark at or after each one is found by
    // moving on from the last child's (nothing is marked while the list is merged).
    auto mark = std::lower_bound(_treeDirty.begin(), _treeDirty.end(), old + 1);
    const auto unmarked = [&](std::uint32_t child) {
        while (mark != _treeDirty.end() && *mark < child) {
            ++mark;
        }
        return mark == _treeDirty.end() || *mark >= _oldNodes[child].End;
    };
    if (source.ChildrenChanged) {
        // Its children as they are now. The old ones nothing was noted on keep their order among
        // themselves (a move is noted on the object moved), so the walk meets them in turn; between
        // them come the marked ones (noted on, or new under it), visited again; any other child is
        // one that was not laid out and still is not. Only pointers are compared until a child is
        // known to be alive.
        const std::size_t marksFrom = _markedChildren.size();
        for (std::uint32_t k = old + 1; k < source.End; k = _oldNodes[k].End) {
            if (_oldNodes[k].Redo) {
                _markedChildren.push_back(_oldNodes[k].Transform);
            }
        }
        const auto arrived = std::lower_bound(_arrivals.begin(), _arrivals.end(), old,
                                              [](const auto& a, std::uint32_t p) { return a.first < p; });
        for (auto it = arrived; it != _arrivals.end() && it->first == old; ++it) {
            _markedChildren.push_back(it->second);
        }
        const auto marks = static_cast<std::ptrdiff_t>(marksFrom);
        const auto marksEnd = static_cast<std::ptrdiff_t>(_markedChildren.size());
        std::uint32_t next = NextKept(old + 1, source.End);
        for (const Scene::Transform* child : source.Transform->Children()) {
            if (next < source.End && child == _oldNodes[next].Transform) {
                if (unmarked(next)) {
                    if (runEnd != next) {
                        flush();
                        run = next;
                    }
                    runEnd = _oldNodes[next].End;
                } else {
                    flush();
                    if (!Keep(next, index)) {
                        return false;
                    }
                    run = runEnd = _oldNodes[next].End;
                }
                next = NextKept(_oldNodes[next].End, source.End);
            } else if (std::find(_markedChildren.begin() + marks, _markedChildren.begin() + marksEnd, child) !=
                       _markedChildren.begin() + marksEnd) {
                flush();
                Visit(child->GetGameObject(), index, nullptr);
            }
        }
        flush();
        _markedChildren.resize(marksFrom);
        if (next < source.End) {
            return false;  // an old child went without a note: nothing finer can be trusted
        }
    } else {
        for (std::uint32_t k = old + 1; k < source.End; k = _oldNodes[k].End) {
            if (unmarked(k)) {
                runEnd = _oldNodes[k].End;
                continue;
            }
            flush();
            if (!Keep(k, index)) {
                return false;
            }
            run = runEnd = _oldNodes[k].End;
        }
        flush();
    }
    _nodes[index].End = static_cast<std::uint32_t>(_nodes.size());
    if (_nodes[index].Layered && parent != NoNode) {
        _nodes[parent].Layered = true;
    }
    return true;
}

void UiSystem::Refresh()
{
    _building = true;
    // Tree order: a parent's subtree is placed once, before any of its children is looked at. The bits
    // OrderDirty leaves say which nodes were noted until each is placed, so a node carried along is told
    // apart without its notes being read.
    OrderDirty();
    std::uint32_t placedUpTo = 0;  // nodes below this index were just placed with an ancestor
    for (std::size_t d = 0; d < _dirty.size(); ++d) {
        const std::uint32_t index = _dirty[d];
        // The noted nodes are scattered: each is asked for, then what it points to, ahead of the walk.
        if (d + 2 * PrefetchAhead < _dirty.size()) {
            __builtin_prefetch(&_nodes[_dirty[d + 2 * PrefetchAhead]]);
        }
        if (d + PrefetchAhead < _dirty.size()) {
            Prefetch(_nodes[_dirty[d + PrefetchAhead]]);
        }
        // Placed with an ancestor's subtree, which took its notes too.
        if (index < placedUpTo) {
            continue;
        }
        const Node& node = _nodes[index];
        std::uint8_t& notes = _notesOfHandle[node.Handle];
        if ((notes & NotedPlacement) == 0) {
            notes = 0;
            ClearNoted(index);
            for (std::uint32_t k = 0; k < node.ItemCount; ++k) {
                Fill(_drawList.Items[node.FirstItem + k], _placedOfHandle[node.Handle].Own, OutlineOf(node));
            }
            continue;
        }
        // A child of a layout group may push its siblings (and a fitting group its own size): the
        // group arranges them all again.
        std::uint32_t from = index;
        while (_nodes[from].Parent != NoNode && _nodes[_nodes[from].Parent].HasLayout) {
            from = _nodes[from].Parent;
        }
        const std::uint32_t end = _nodes[from].End;
        Place(from, IsNoted(from));
        for (std::uint32_t i = from + 1; i < end; ++i) {
            if (!Carry(i)) {
                Place(i, IsNoted(i));
            }
        }
        placedUpTo = std::max(placedUpTo, end);
    }
    _dirty.clear();
    _building = false;
}

void UiSystem::OrderDirty()
{
    // The notes are node indices, and a moving widget notes most of its nodes every frame: a bit per node
    // and one pass over the bits order them in a fraction of a comparison sort's work.
    _dirtyBits.assign((_nodes.size() + 63) / 64, 0);
    for (const std::uint32_t index : _dirty) {
        ORV_ASSERT(index < _nodes.size(), "UiSystem: a noted node is past the end of the list");
        _dirtyBits[index >> 6] |= std::uint64_t{1} << (index & 63);
    }
    _dirty.clear();
    for (std::size_t word = 0; word < _dirtyBits.size(); ++word) {
        for (std::uint64_t bits = _dirtyBits[word]; bits != 0; bits &= bits - 1) {
            _dirty.push_back(static_cast<std::uint32_t>(word * 64 + static_cast<std::size_t>(std::countr_zero(bits))));
        }
    }
}

bool UiSystem::Carry(std::uint32_t index)
{
    const Node& node = _nodes[index];
    if (IsNoted(index) || node.HasLayout) {
        return false;
    }
    const Node& parent = _nodes[node.Parent];
    const Placed& parentPlaced = _placedOfHandle[parent.Handle];
    if (parentPlaced.LocalChanged || parent.HasLayout) {
        return false;
    }
    // Carried along by an ancestor (most of a moved widget's objects): nothing of its own changed and its
    // parent's rectangle is where it was, so its own part of the placement and its rectangle stand. Its
    // graphics are read again only when its fade changed.
    Placed& placed = _placedOfHandle[node.Handle];
    State& state = placed.Own;
    const float oldAlpha = state.Alpha;
    PlaceUnder(parent, placed, state);
    state.Layer = node.Layer;
    ApplyGroup(node.Group, state);
    placed.LocalChanged = false;
    const bool moved = state.Alpha == oldAlpha;
    for (std::uint32_t k = 0; k < node.ItemCount; ++k) {
        if (moved) {
            FillPlacement(_drawList.Items[node.FirstItem + k], state);
        } else {
            Fill(_drawList.Items[node.FirstItem + k], state, OutlineOf(node));
        }
    }
    return true;
}

void UiSystem::Place(std::uint32_t index, bool noted)
{
    const Node& node = _nodes[index];
    // Its notes are taken here: a node placed again in a later range (from a layout group above) was
    // placed in full with what it has now, and nothing in the pass but that group changes it since.
    bool looks = false;
    if (noted) {
        looks = (_notesOfHandle[node.Handle] & NotedLooks) != 0;
        _notesOfHandle[node.Handle] = 0;
        ClearNoted(index);
    }
    Placed& placed = _placedOfHandle[node.Handle];
    State& state = placed.Own;
    // Worked out in place (a state made on the side and copied over stalls on its own stores): what
    // the checks below compare with is kept first.
    const float oldAlpha = state.Alpha;
    const UiRect oldLocal = state.Local;
    const std::uint32_t layer = node.Layer;
    if (node.Parent == NoNode) {
        Canvas& canvas = *_partsOfHandle[node.Handle].RootCanvas;
        FitRootCanvas(canvas);
        state = RootState(canvas);
    } else if (node.HasLayout) {
        state = Child(ChildState(node.Parent), *node.Transform, node.RectTransform, placed);
    } else {
        // Child's sums over ChildState's state, written straight into its own, with its own part read
        // again from its transform: its fade, touch flags and clip come from its parent.
        const Node& parent = _nodes[node.Parent];
        state.Local = OwnPart(_placedOfHandle[parent.Handle].Own.Local, *node.Transform, node.RectTransform, placed);
        PlaceUnder(parent, placed, state);
    }
    state.Layer = layer;
    ApplyGroup(node.Group, state);
    if (node.HasLayout) {
        if (node.Parent != NoNode) {
            const State parentState = ChildState(node.Parent);
            ApplyLayout(node, placed, &parentState, state);
        } else {
            ApplyLayout(node, placed, nullptr, state);
        }
    }
    // Only where it sits changed when its own looks, its fade and its size (a text's fitted size) did
    // not (a widget moved over its anchor, most often): its graphics need not be read again.
    const bool moved = !looks && state.Alpha == oldAlpha && state.Local.Width == oldLocal.Width &&
                       state.Local.Height == oldLocal.Height;
    placed.LocalChanged = !(state.Local == oldLocal);
    for (std::uint32_t k = 0; k < node.ItemCount; ++k) {
        if (moved) {
            FillPlacement(_drawList.Items[node.FirstItem + k], state);
        } else {
            Fill(_drawList.Items[node.FirstItem + k], state, OutlineOf(node));
        }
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

std::optional<UiSystem::State> UiSystem::Resolve(const Scene::Transform& transform, Canvas*& rootCanvas) const
{
    // The topmost enabled canvas places the chain: resolve the parent first, then this one under it.
    if (const Scene::Transform* parent = transform.Parent()) {
        if (auto above = Resolve(*parent, rootCanvas)) {
            return Child(*above, transform);
        }
    }
    auto* canvas = FindUi<Canvas>(transform.GetGameObject());
    if (canvas == nullptr || !canvas->Enabled()) {
        return std::nullopt;
    }
    rootCanvas = canvas;
    return RootState(*canvas);
}

std::optional<UiSystem::Placement> UiSystem::PlacementOf(const Scene::GameObject& object) const
{
    if (!object.IsAlive()) {
        return std::nullopt;
    }
    Canvas* rootCanvas = nullptr;
    const auto state = Resolve(object.GetTransform(), rootCanvas);
    if (!state || rootCanvas->RenderMode == CanvasRenderMode::WorldSpace) {
        return std::nullopt;
    }
    Placement placement;
    placement.Pivot = state->Pivot;
    placement.Scale = state->Scale;
    placement.Local = state->Local;
    placement.Screen = ScreenRect(*state);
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
    const Node* node = NodeOf(object);
    if (node == nullptr || node->ItemCount == 0) {
        return std::nullopt;
    }
    return node->FirstItem;
}

} // namespace Engine::Ui
