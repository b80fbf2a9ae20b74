#pragma once

#include "engine/nav/GraphMask.h"
#include "engine/scene/Component.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <functional>
#include <vector>

namespace Engine::Nav {

class NavAgent;
class Path;

// Searches paths for its object on the graphs of its mask and keeps the latest one found.
// - StartPath queues a search; it completes in the Navigation phase of the frame (see Navigation), and a
//   newer request from the same searcher replaces one still waiting.
// - Each path found becomes the current path (the searcher claims it and releases the one before), goes
//   to the agent on the same object, then to every path callback in the order they were added. A
//   callback that keeps the path past its return claims it (Path::Claim).
// - A search that finds nothing leaves no current path and calls no callback.
// - Disabled, the searcher starts no search and drops the one waiting; it keeps its current path.
class PathSearcher : public Scene::Component {
public:
    using PathCallback = std::function<void(Path&)>;
    using CallbackId = std::uint64_t;

    // The graphs the next searches walk (stored as its 32-bit form).
    GraphMask Mask = GraphMask::All();

    // False (and nothing queued) while the searcher is disabled.
    bool StartPath(const glm::vec3& start, const glm::vec3& end);
    void CancelSearch();
    [[nodiscard]] bool IsSearching() const { return _pending != 0; }
    // The last path found for it, or null (none yet, or the last search found nothing).
    [[nodiscard]] Path* CurrentPath() const;

    CallbackId AddPathCallback(PathCallback callback);
    void RemovePathCallback(CallbackId id);

    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

protected:
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class Navigation;
    friend class NavAgent;

    struct Listener {
        CallbackId Id;
        PathCallback Callback;
    };

    std::uint64_t _pending = 0;
    Path* _current = nullptr;
    std::uint32_t _epoch = 0;
    NavAgent* _agent = nullptr;
    std::vector<Listener> _listeners;
    CallbackId _nextListener = 1;
    int _dispatching = 0;
    bool _warnedNoPath = false;

    void Complete(Path& path);
    void Fail();
    void DropCurrent();
};

} // namespace Engine::Nav
