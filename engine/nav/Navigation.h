#pragma once

#include "engine/nav/GraphMask.h"
#include "engine/nav/NavGraphs.h"
#include "engine/nav/Path.h"
#include "engine/nav/PathFinder.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Core {
class FrameLoop;
}

namespace Engine::Nav {

class NavAgent;
class PathSearcher;

// The navigation module: the level's graphs, the queue of path searches and the agents that walk the
// paths. One per process, main thread only; the application installs it into the Navigation phase.
//
// A frame's Navigation phase (Step) runs three passes, in this order:
//   1. every enabled agent with a destination asks its searcher for a path when it has none for that
//      destination yet, or when the destination moved and its repath interval has passed;
//   2. the searches requested so far complete, in request order, each calling back its searcher's
//      listeners before the next search runs; a search requested from inside such a callback, or after
//      the phase, completes in the next frame's phase;
//   3. every enabled agent moves along its path by its speed times the frame's scaled time, pushed apart
//      from its neighbours when avoidance is on, and kept inside the grid graph when it is constrained.
// So a destination or a search requested in a frame's Update is walked in that same frame.
class Navigation {
public:
    static void Install(Engine::Core::FrameLoop& loop);
    // Forgets the graphs, the queue and the agents' paths (tests call it after resetting the scene).
    // Paths handed out before are all back in the pool.
    static void Reset();
    // The Navigation phase with a scaled frame time of `deltaTime` seconds.
    static void Step(float deltaTime);

    static const NavGraphs& Graphs() { return *_graphs; }
    // Puts new graphs in place; paths found on the old ones keep their nodes. `owner` marks who put them
    // there, so that ClearGraphs(owner) removes only its own.
    static void SetGraphs(NavGraphs graphs, const void* owner = nullptr);
    static void ClearGraphs(const void* owner);

    [[nodiscard]] static GraphMask MaskOf(std::string_view name) { return _graphs->MaskOf(name); }
    [[nodiscard]] static GraphMask MaskFromNames(std::span<const std::string> names) { return _graphs->MaskFromNames(names); }
    // The nearest walkable node of the masked graphs, or nothing.
    [[nodiscard]] static std::optional<NodeHit> NearestNode(const glm::vec3& point, GraphMask mask)
    {
        return _graphs->NearestNode(point, mask);
    }

    // The avoidance's pair pass takes eight agents at a time on processors that can (x86-64 with AVX2, the
    // default there) and four otherwise; the same pushes up to the order of their sums. The switch lets one
    // machine check both; asking for eight where the processor cannot keeps four.
    [[nodiscard]] static bool CanMeetEightAtATime();
    static void MeetEightAtATime(bool wide);

    static std::size_t PendingSearches();
    // Paths the pool holds for reuse (none of them claimed).
    static std::size_t FreePaths() { return _free.size(); }

private:
    friend class Path;
    friend class PathSearcher;
    friend class NavAgent;

    struct Request {
        PathSearcher* Searcher;
        std::uint64_t Serial;
        glm::vec3 Start;
        glm::vec3 End;
        GraphMask Mask;
    };

    static inline std::unique_ptr<NavGraphs> _graphs = std::make_unique<NavGraphs>();
    static inline const void* _graphsOwner = nullptr;
    static inline PathFinder _finder;
    static inline std::vector<int> _found;
    static inline std::vector<Request> _requests;
    static inline std::uint64_t _nextSerial = 1;
    static inline std::vector<std::unique_ptr<Path>> _paths;
    static inline std::vector<Path*> _free;
    static inline std::uint32_t _epoch = 1;
    static inline std::vector<NavAgent*> _agents;
    static bool _widePairs;

    static std::uint64_t Enqueue(PathSearcher& searcher, const glm::vec3& start, const glm::vec3& end, GraphMask mask);
    static void Forget(PathSearcher& searcher);
    static void RunSearches();
    static void Recycle(Path& path);
    static void Register(NavAgent& agent);
    static void Unregister(NavAgent& agent);
    static void MoveAgents(float deltaTime);
};

} // namespace Engine::Nav
