#pragma once

#include <cstdint>

namespace Engine::Scene {

class GameObject;

// What changed on an object, from the cheapest to the dearest to follow.
enum class Change : std::uint8_t {
    Looks,      // what the object itself shows (a colour, a text): only its own drawing is stale
    Placement,  // its transform, size or a value its subtree inherits (a fade): its subtree is stale
    Tree,       // objects or components came, went, were switched on or off, re-parented or re-ordered
};

// Told about changes to scene objects as they happen, so a system that caches what it derives from the
// tree (the UI's layout and draw list) can redo only what went stale. Called on the main thread, inside
// the setter that made the change, so it must only record the change: no scene calls, no allocation
// in a steady frame. One listener at a time (GameObject::SetChangeListener).
class IChangeListener {
public:
    virtual ~IChangeListener() = default;
    virtual void OnObjectChanged(GameObject& object, Change change) = 0;
};

// The listener's own bookkeeping, kept on each object so it can tell in a load whether an object is
// one it follows: the pass that last saw the object and the object's index in that pass.
struct ListenerSlot {
    std::uint32_t Pass = 0;
    std::uint32_t Index = 0;
};

} // namespace Engine::Scene
