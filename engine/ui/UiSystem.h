#pragma once

#include "engine/scene/ChangeListener.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiRect.h"

#include <glm/common.hpp>
#include <glm/vec2.hpp>

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace Engine::Core {
class FrameLoop;
}

namespace Engine::Scene {
class GameObject;
class RectTransform;
class Transform;
}

namespace Engine::Ui {

class CanvasGroup;
class LayoutGroup;
class Outline;
class RectMask;

// The UI of the running game: the screen it lays out on, the layout pass that places every rectangle
// and builds the draw list, hit testing over that list, and the event system. One at a time
// (Current()); the application (or a test) makes it and attaches it to the frame loop.
//
// The layout and the draw list are kept between frames and redone only where something that feeds
// them changed; the UI hears of changes as the scene's change listener. A changed look (a text, a
// colour) rewrites that object's items; a moved or resized object (or a changed fade) is placed again
// with its subtree, in place in the list (from the nearest layout group above it, whose siblings it
// may push). A change of the tree's shape below a laid-out object (objects or components come, go,
// switch on or off, move in the hierarchy or the sibling order) visits again only the subtrees it
// touched and keeps the rest of the list as it was: where the list is in draw order and the changes
// are whole subtrees taken out or put in among a parent's children (a pooled widget shown or hidden),
// they are edited into the list where it stands and only what follows them slides; otherwise the rest
// is copied over into a new list. The shape of a subtree that opens a draw layer of its own, a root canvas,
// a canvas's sorting, mode or scale and the screen size rebuild the whole list. Rebuild does what is
// pending, so a frame with no change costs nothing.
class UiSystem final : private Scene::IChangeListener {
public:
    UiSystem();
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    static UiSystem* Current() { return _current; }

    // UiEvents: lay out, then hit-test the pointers and send events. Render (early): lay out again so
    // the renderer draws what this frame's code left.
    void Attach(Engine::Core::FrameLoop& loop);
    void Detach();

    // The window in pixels, and the part of it clear of cut-outs (the whole window unless set).
    // Refits every root canvas to the new size at once.
    void SetScreenSize(glm::vec2 size);
    glm::vec2 ScreenSize() const { return _screenSize; }
    void SetSafeArea(const UiRect& area) { _safeArea = area; }
    UiRect SafeArea() const { return _safeArea.value_or(UiRect{0.0f, 0.0f, _screenSize.x, _screenSize.y}); }

    // Brings the layout and the draw list up to date (layout groups first, root canvases sized to the
    // screen): nothing when nothing changed, the changed objects when only they did, else everything.
    void Rebuild();
    // Drops what is kept: the next Rebuild places everything again (tools, benchmarks).
    void Invalidate() { _stale = true; }
    const UiDrawList& DrawList() const { return _drawList; }
    // Sizes and places a root screen-space canvas's rectangle over the window (its transform then maps
    // canvas units to screen pixels, so world positions of UI objects are pixels). Rebuild does it for
    // every root; a canvas does it when it is enabled.
    void FitRootCanvas(Canvas& canvas) const;

    struct Hit {
        Scene::GameObject* Object = nullptr;  // the graphic's object
        std::size_t Item = 0;                 // its index in the draw list
    };
    // The topmost raycast target under a screen point in the last draw list: the graphic that takes
    // the touch. A hit on a graphic without handlers still blocks what lies under it.
    std::optional<Hit> Raycast(glm::vec2 screen) const;

    // Where an object is now, worked out from its canvas (no rebuild needed, no allocation: anchored
    // widgets ask every frame). Screen-space canvases only: nullopt for objects outside a canvas or on
    // a world-space canvas.
    struct Placement {
        glm::vec2 Pivot{0.0f};  // the pivot in screen pixels
        glm::vec2 Scale{1.0f};  // canvas units of the object to screen pixels
        UiRect Local;           // its rectangle in its own space
        UiRect Screen;          // its rectangle in screen pixels
        Canvas* RootCanvas = nullptr;
    };
    std::optional<Placement> PlacementOf(const Scene::GameObject& object) const;
    std::optional<UiRect> ScreenRectOf(const Scene::GameObject& object) const;
    // A screen point in the rectangle's own space (origin at its pivot), as a touch handler needs it.
    std::optional<glm::vec2> ScreenToLocalPoint(const Scene::GameObject& object, glm::vec2 screen) const;
    // Index of the object's first item in the last draw list, if it draws there.
    std::optional<std::size_t> DrawIndexOf(const Scene::GameObject& object) const;

    EventSystem& Events() { return _events; }
    const EventSystem& Events() const { return _events; }

private:
    struct State {
        glm::vec2 Pivot{0.0f};
        glm::vec2 Scale{1.0f};
        UiRect Local;
        float Alpha = 1.0f;
        bool Interactable = true;
        bool BlocksRaycasts = true;
        bool Clipped = false;
        UiRect Clip;
        std::uint32_t Layer = 0;  // in the order layers were opened in
    };
    static constexpr std::uint32_t NoNode = 0xFFFFFFFFu;
    // One visited object of the last full build, in tree order (a subtree is [index, End)). Every
    // rebuild that changes the tree's shape moves or copies most of the list, so it is kept to one cache line:
    // where the object was placed is kept by handle (Placed), as is what few objects have (a root
    // canvas, a layout group, an outline: Parts).
    struct alignas(64) Node {
        Scene::GameObject* Object = nullptr;
        const Scene::Transform* Transform = nullptr;  // the object's
        const CanvasGroup* Group = nullptr;  // the enabled ones only: enabling is a tree change
        std::uint32_t Parent = NoNode;
        std::uint32_t End = 0;
        std::uint32_t FirstItem = 0;  // in the draw list (in the scratch list while a rebuild makes it)
        std::uint32_t ItemCount = 0;
        std::uint32_t Handle = 0;  // the object's slot names the handle, the handle the node
        std::uint32_t Layer = 0;   // its state's layer, which a copy counts its items in
        bool Redo = false;             // its subtree is visited again at the next rebuild
        bool ChildrenChanged = false;  // its list of children is walked again at the next rebuild
        bool Layered : 1 = false;        // it or an object below it opens a draw layer of its own
        bool RectTransform : 1 = false;  // Transform is a Scene::RectTransform
        bool Masked : 1 = false;         // an enabled RectMask clips its children
        bool HasLayout : 1 = false;      // an enabled layout group arranges its children (Parts)
        bool HasOutline : 1 = false;     // its graphics are outlined (Parts)
    };
    static_assert(sizeof(Node) == 64, "a node is one cache line");
    // Where a laid-out object was placed: stays with its handle while rebuilds copy the nodes around.
    struct Placed {
        State Own;  // as its items are placed (its own mask applies to its children only)
        // Its own transform's part of its placement, as last worked out: its pivot in its parent's
        // space and its scale. Good until its transform reports a change, its parent's rectangle
        // changes size or place (LocalChanged in a pass), or a layout group above arranges it.
        glm::vec2 LayoutPosition{0.0f};
        glm::vec2 LayoutScale{1.0f};
        bool LocalChanged = false;  // within one placing pass: Own.Local changed
    };
    struct Parts {
        Canvas* RootCanvas = nullptr;  // set on a root canvas's own node
        LayoutGroup* Layout = nullptr;
        const Outline* OutlineOf = nullptr;
    };
    static inline UiSystem* _current = nullptr;
    static inline std::uint32_t _lastPass = 0;  // passes are numbered across UI instances

    glm::vec2 _screenSize{1920.0f, 1080.0f};
    std::optional<UiRect> _safeArea;
    UiDrawList _drawList;
    std::vector<UiDrawItem> _scratchItems;
    std::vector<UiDrawLayer> _scratchLayers;
    std::vector<std::size_t> _layerRank;
    std::vector<std::size_t> _layerFill;  // items per layer, counted as they are pushed
    bool _itemsInOrder = true;            // the items so far came in the order of their layers
    bool _listInTreeOrder = false;        // the draw list's items are in the order of their nodes
    std::size_t _lastItemLayer = 0;
    std::vector<std::size_t> _rankOf;
    std::vector<Node> _nodes;
    std::vector<Node> _oldNodes;  // the last list of nodes, while a rebuild copies from it
    std::vector<std::pair<Canvas*, CanvasScaler>> _rootScalers;
    std::vector<std::uint32_t> _dirty;
    std::vector<std::uint64_t> _dirtyBits;  // a bit per node noted, while Refresh places them
    std::vector<std::uint32_t> _treeDirty;  // nodes marked Redo or ChildrenChanged
    // Objects that came under a laid-out parent (its index) since the last rebuild.
    std::vector<std::pair<std::uint32_t, const Scene::Transform*>> _arrivals;
    std::vector<const Scene::Transform*> _markedChildren;  // a rebuild's scratch
    // One place where Splice changes the list: the old nodes [Position, RemoveEnd) go (whole subtrees),
    // and the nodes visited into [NewFirst, NewEnd) of the list's tail (their items [ItemFirst,
    // ItemEnd) of the scratch list) come in their place. Owner is the kept node they hang from.
    struct Edit {
        std::uint32_t Position = 0;
        std::uint32_t RemoveEnd = 0;
        std::uint32_t NewFirst = 0;
        std::uint32_t NewEnd = 0;
        std::uint32_t ItemFirst = 0;
        std::uint32_t ItemEnd = 0;
        std::uint32_t Owner = 0;
        std::uint32_t ItemPosition = 0;   // the old draw list's index at Position
        std::uint32_t ItemRemoveEnd = 0;  // and at RemoveEnd
        std::uint32_t NodeShift = 0;      // how far the nodes before it moved (modulo 2^32)
        std::uint32_t ItemShift = 0;      // and the items
        bool RunStays = false;            // the run of kept nodes before it keeps its place and numbers
    };
    std::vector<Edit> _edits;
    std::uint32_t _spliceNodeShift = 0;  // over all edits
    std::uint32_t _spliceItemShift = 0;
    // An object's slot holds a handle that outlives rebuilds that keep the object, so copying a node
    // to its new place touches only these tables, not the object.
    std::vector<std::uint32_t> _nodeOfHandle;
    std::vector<Parts> _partsOfHandle;
    std::vector<Placed> _placedOfHandle;
    std::vector<const Scene::GameObject*> _handleObject;
    // What was noted on each handle's object since the last rebuild (Noted, NotedPlacement, NotedLooks).
    // Kept apart from the nodes, so a widget that moves every frame is noted without its node being read.
    std::vector<std::uint8_t> _notesOfHandle;
    static constexpr std::uint8_t Noted = 1;           // its node is in _dirty
    static constexpr std::uint8_t NotedPlacement = 2;  // where it sits changed
    static constexpr std::uint8_t NotedLooks = 4;      // what it shows changed
    std::vector<std::uint32_t> _freeHandles;
    std::uint32_t _pass = 0;
    bool _stale = true;
    bool _building = false;
    EventSystem _events;
    Engine::Core::FrameLoop* _loop = nullptr;
    std::vector<std::uint64_t> _handles;

    void OnObjectChanged(Scene::GameObject& object, Scene::Change change) override;
    void NoteTree(Scene::GameObject& object);
    void NoteDirty(std::uint32_t index);
    const Node* NodeOf(const Scene::GameObject& object) const;
    // The object's handle while it is laid out, else NoNode.
    std::uint32_t HandleOf(const Scene::GameObject& object) const;
    void Build();
    void FinishList();
    void OpenLayer(const UiDrawLayer& layer);
    // Counts `count` items just added to the scratch list in `layer`.
    void NoteItems(std::size_t layer, std::uint32_t count);
    void NoteTreeChange(Scene::GameObject& object, const Node* node);
    void MarkRedo(std::uint32_t index);
    void MarkChildren(std::uint32_t index);
    bool Merge();
    // Counts of items per layer from zero again, for a list made from the kept one.
    void RestartItemCounts(std::size_t layerCount);
    // What Splice did: the tree's changes were not of the kind it edits in place (Merge makes the
    // list), it edited the list, or it found an old object gone without a note (a full build).
    enum class Spliced { Unfit, Done, Failed };
    Spliced Splice();
    // Moves the kept nodes of the old list between two edits to their new place and names their new
    // indices (segment `segment` of the list Splice cut).
    void ShiftSegment(std::size_t segment, std::uint32_t from, std::uint32_t to);
    // Notes again what was noted on the kept nodes old [from, to) of a run that stays where it was.
    void NoteStayingRun(std::uint32_t from, std::uint32_t to);
    // How far the kept node at old index `old`, and the end of its subtree `end`, move in a splice.
    std::uint32_t ShiftOf(std::uint32_t old) const;
    std::uint32_t ShiftOfEnd(std::uint32_t end, std::uint32_t old) const;
    bool Keep(std::uint32_t old, std::uint32_t parent);
    std::uint32_t NextKept(std::uint32_t old, std::uint32_t end) const;
    std::uint32_t HandleFor(Scene::GameObject& object, std::uint32_t index);
    void SettleHandles();
    // Puts the noted nodes in tree order, each once.
    void OrderDirty();
    void ReserveNotes();
    std::uint32_t CopyNode(std::uint32_t old, std::uint32_t parent, std::uint32_t base, std::uint32_t first,
                           std::uint32_t end);
    void CopyBlock(std::uint32_t first, std::uint32_t end, std::uint32_t parent);
    // No node of the old subtree at `old` is marked.
    bool Unmarked(std::uint32_t old) const;
    void Refresh();
    void FollowLayers();
    // Places the node in full (`noted`: something was noted on it since the last rebuild).
    void Place(std::uint32_t index, bool noted);
    // Places a node a placed ancestor carries along, if it is one (nothing of its own or of its parent's
    // rectangle changed, no layout group arranges it); else leaves it to Place. In the walk's loop.
    [[gnu::always_inline]] inline bool Carry(std::uint32_t index);
    // While Refresh runs: the node is noted and not yet placed.
    bool IsNoted(std::uint32_t index) const { return ((_dirtyBits[index >> 6] >> (index & 63)) & 1) != 0; }
    void ClearNoted(std::uint32_t index) { _dirtyBits[index >> 6] &= ~(std::uint64_t{1} << (index & 63)); }
    const Outline* OutlineOf(const Node& node) const
    {
        return node.HasOutline ? _partsOfHandle[node.Handle].OutlineOf : nullptr;
    }
    // Asks for what placing the node reads of its objects, some way ahead of the walk.
    void Prefetch(const Node& node) const;
    static constexpr std::uint32_t PrefetchAhead = 16;
    State ChildState(std::uint32_t parent) const;
    // The clip a child's state takes from its parent (its own mask applies to its children only).
    // Here with ScreenRect and FillPlacement, so the placing pass has them inline (a call each per
    // placed object and item is a good part of a carried object's cost).
    [[gnu::always_inline]] void ClipUnder(const Node& parent, State& state) const
    {
        const State& above = _placedOfHandle[parent.Handle].Own;
        if (parent.Masked) {
            const UiRect own = ScreenRect(above);
            state.Clip = above.Clipped ? above.Clip.Intersect(own) : own;
            state.Clipped = true;
        } else {
            state.Clip = above.Clip;
            state.Clipped = above.Clipped;
        }
    }
    // What a child's state takes from its parent's, over its own part of the placement (`placed`'s
    // LayoutPosition and LayoutScale): where it sits, its fade, touch flags and clip. Its Local is its own.
    [[gnu::always_inline]] void PlaceUnder(const Node& parent, const Placed& placed, State& state) const
    {
        const State& above = _placedOfHandle[parent.Handle].Own;
        state.Pivot = above.Pivot + above.Scale * placed.LayoutPosition;
        state.Scale = above.Scale * placed.LayoutScale;
        state.Alpha = above.Alpha;
        state.Interactable = above.Interactable;
        state.BlocksRaycasts = above.BlocksRaycasts;
        ClipUnder(parent, state);
    }
    void ApplyGroup(const CanvasGroup* group, State& state) const;
    void ApplyLayout(const Node& node, Placed& placed, const State* parent, State& state) const;
    State RootState(Canvas& canvas) const;
    // The object's state from its topmost enabled canvas down, worked out from the transforms alone.
    std::optional<State> Resolve(const Scene::Transform& transform, Canvas*& rootCanvas) const;
    static State Child(const State& parent, const Scene::Transform& child);
    // The same, keeping the child's own part in `placed` (LayoutPosition, LayoutScale) for Under;
    // `rect` says whether the child's transform is a rect one.
    static State Child(const State& parent, const Scene::Transform& child, bool rect, Placed& placed);
    // The child's own part of that (kept in `placed`) under a parent rectangle: its rectangle.
    static UiRect OwnPart(const UiRect& parentLocal, const Scene::Transform& child, bool rect, Placed& placed);
    static State Under(const State& parent, glm::vec2 position, glm::vec2 scale, const UiRect& local);
    // What Fill takes from the state other than its fade and its size.
    [[gnu::always_inline]] static void FillPlacement(UiDrawItem& item, const State& state)
    {
        item.Rect = ScreenRect(state);
        item.Scale = state.Scale;
        item.Clipped = state.Clipped;
        item.Clip = state.Clip;
        item.BlocksRaycasts = state.BlocksRaycasts;
        item.Interactable = state.Interactable;
    }
    [[gnu::always_inline]] static UiRect ScreenRect(const State& state)
    {
        const glm::vec2 a = state.Pivot + state.Scale * state.Local.Min();
        const glm::vec2 b = state.Pivot + state.Scale * state.Local.Max();
        return UiRect::FromMinMax(glm::min(a, b), glm::max(a, b));
    }
    static bool TakesTouches(const Canvas& canvas);
    static void Fill(UiDrawItem& item, const State& state, const Outline* outline);
    void Visit(Scene::GameObject& object, std::uint32_t parent, const State* root);
    void Emit(Scene::GameObject& object, std::uint32_t node, const State& state,
              std::span<Scene::Component* const> drawn, bool more);
};

} // namespace Engine::Ui
