#include "engine/nav/Navigation.h"

#include "engine/core/FrameLoop.h"
#include "engine/core/Time.h"
#include "engine/nav/AvoidanceController.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/Path.h"
#include "engine/nav/PathSearcher.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace Engine::Nav {

namespace {

// The avoidance pass's buffers, kept from frame to frame so that a steady frame allocates nothing.
struct AvoidanceScratch {
    std::vector<NavAgent*> Agents;
    std::vector<glm::vec2> Points;
    std::vector<float> Radii;
    std::vector<int> CellStart;
    std::vector<int> Order;
    std::vector<int> CellOf;
    std::vector<glm::vec3> Push;
};

AvoidanceScratch& Scratch()
{
    static AvoidanceScratch scratch;
    return scratch;
}

constexpr int MaxAvoidanceCells = 256;

} // namespace

void Navigation::Install(Engine::Core::FrameLoop& loop)
{
    loop.Add(Engine::Core::FramePhase::Navigation, [] { Step(Core::Time::DeltaTime()); });
}

void Navigation::Reset()
{
    ++_epoch;
    _graphs = std::make_unique<NavGraphs>();
    _graphsOwner = nullptr;
    _requests.clear();
    _agents.clear();
    _free.clear();
    for (const auto& path : _paths) {
        path->_claims.clear();
        path->_pooled = true;
        _free.push_back(path.get());
    }
}

void Navigation::SetGraphs(NavGraphs graphs, const void* owner)
{
    _graphs = std::make_unique<NavGraphs>(std::move(graphs));
    _graphsOwner = owner;
}

void Navigation::ClearGraphs(const void* owner)
{
    if (owner == _graphsOwner) {
        _graphs = std::make_unique<NavGraphs>();
        _graphsOwner = nullptr;
    }
}

std::size_t Navigation::PendingSearches()
{
    return static_cast<std::size_t>(
        std::count_if(_requests.begin(), _requests.end(), [](const Request& r) { return r.Searcher != nullptr; }));
}

std::uint64_t Navigation::Enqueue(PathSearcher& searcher, const glm::vec3& start, const glm::vec3& end, GraphMask mask)
{
    Forget(searcher);
    const std::uint64_t serial = _nextSerial++;
    _requests.push_back(Request{&searcher, serial, start, end, mask});
    return serial;
}

void Navigation::Forget(PathSearcher& searcher)
{
    for (auto& request : _requests) {
        if (request.Searcher == &searcher) {
            request.Searcher = nullptr;
        }
    }
}

void Navigation::RunSearches()
{
    // Only the searches asked for so far: one asked for by a callback waits for the next frame, so a
    // callback that always asks again cannot hold the frame.
    const std::size_t count = _requests.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Request request = _requests[i];
        PathSearcher* searcher = request.Searcher;
        if (searcher == nullptr || searcher->_pending != request.Serial) {
            continue;
        }
        _requests[i].Searcher = nullptr;
        searcher->_pending = 0;
        const PathFinderResult result = _finder.Find(*_graphs, request.Start, request.End, request.Mask, _found);
        if (!result.Found) {
            searcher->Fail();
            continue;
        }
        Path* path = nullptr;
        if (_free.empty()) {
            _paths.push_back(std::make_unique<Path>());
            path = _paths.back().get();
        } else {
            path = _free.back();
            _free.pop_back();
        }
        path->_pooled = false;
        ++path->_generation;
        path->_claims.clear();
        path->_nodes.clear();
        for (const int node : _found) {
            path->_nodes.push_back(_graphs->Position(node));
        }
        path->_start = request.Start;
        path->_end = request.End;
        path->_mask = request.Mask;
        path->_partial = result.Partial;
        searcher->Complete(*path);
        // Nobody kept it (the searcher was switched off or destroyed by a callback): back to the pool.
        if (path->_claims.empty() && !path->_pooled) {
            Recycle(*path);
        }
    }
    _requests.erase(_requests.begin(), _requests.begin() + static_cast<std::ptrdiff_t>(count));
}

void Navigation::Recycle(Path& path)
{
    if (path._pooled) {
        return;
    }
    path._pooled = true;
    _free.push_back(&path);
}

void Navigation::Register(NavAgent& agent)
{
    if (std::find(_agents.begin(), _agents.end(), &agent) == _agents.end()) {
        _agents.push_back(&agent);
    }
}

void Navigation::Unregister(NavAgent& agent) { std::erase(_agents, &agent); }

void Navigation::Step(float deltaTime)
{
    for (NavAgent* agent : _agents) {
        agent->PlanSearch(deltaTime);
    }
    RunSearches();
    MoveAgents(deltaTime);
}

void Navigation::MoveAgents(float deltaTime)
{
    AvoidanceScratch& s = Scratch();
    s.Agents.clear();
    s.Points.clear();
    s.Radii.clear();
    float maxRadius = 0.0f;
    glm::vec2 low{0.0f};
    glm::vec2 high{0.0f};
    for (NavAgent* agent : _agents) {
        agent->PlanStep(deltaTime);
        if (agent->_avoidance != nullptr) {
            const glm::vec2 point{agent->_stepFrom.x, agent->_stepFrom.z};
            low = s.Agents.empty() ? point : glm::min(low, point);
            high = s.Agents.empty() ? point : glm::max(high, point);
            const float radius = std::max(0.0f, agent->_avoidance->Radius);
            maxRadius = std::max(maxRadius, radius);
            s.Agents.push_back(agent);
            s.Points.push_back(point);
            s.Radii.push_back(radius);
        }
    }

    // Avoidance: the avoiding agents sorted into a grid of cells at least two radii wide, so that each
    // agent only looks at the 3 x 3 cells around its own.
    const int avoiding = static_cast<int>(s.Agents.size());
    s.Push.assign(static_cast<std::size_t>(avoiding), glm::vec3{0.0f});
    if (avoiding > 1 && maxRadius > 0.0f) {
        const glm::vec2 extent = high - low;
        // Cells two radii wide at least, and no more cells than a few per agent, so that a crowd spread
        // over a large level does not pay for clearing a large empty grid each frame.
        const float spread = std::sqrt(extent.x * extent.y / (4.0f * static_cast<float>(avoiding)));
        const float cell = std::max({2.0f * maxRadius, spread, extent.x / MaxAvoidanceCells, extent.y / MaxAvoidanceCells});
        const int width = std::min(MaxAvoidanceCells, static_cast<int>(extent.x / cell) + 1);
        const int depth = std::min(MaxAvoidanceCells, static_cast<int>(extent.y / cell) + 1);
        const auto cellOf = [&](const glm::vec2& p, int& x, int& z) {
            x = std::clamp(static_cast<int>((p.x - low.x) / cell), 0, width - 1);
            z = std::clamp(static_cast<int>((p.y - low.y) / cell), 0, depth - 1);
        };
        s.CellStart.assign(static_cast<std::size_t>(width * depth + 1), 0);
        s.CellOf.resize(static_cast<std::size_t>(avoiding));
        for (int i = 0; i < avoiding; ++i) {
            int x = 0;
            int z = 0;
            cellOf(s.Points[static_cast<std::size_t>(i)], x, z);
            s.CellOf[static_cast<std::size_t>(i)] = z * width + x;
            ++s.CellStart[static_cast<std::size_t>(z * width + x) + 1];
        }
        for (std::size_t c = 1; c < s.CellStart.size(); ++c) {
            s.CellStart[c] += s.CellStart[c - 1];
        }
        s.Order.resize(static_cast<std::size_t>(avoiding));
        {
            // Fill each cell from its end backwards, using the counts as cursors.
            std::vector<int>& cursor = s.CellStart;
            for (int i = avoiding - 1; i >= 0; --i) {
                const auto c = static_cast<std::size_t>(s.CellOf[static_cast<std::size_t>(i)]) + 1;
                s.Order[static_cast<std::size_t>(--cursor[c])] = i;
            }
            // The cursors now hold each cell's start one slot to the right; shift them back.
            for (std::size_t c = 0; c + 1 < cursor.size(); ++c) {
                cursor[c] = cursor[c + 1];
            }
            cursor.back() = avoiding;
        }
        for (int i = 0; i < avoiding; ++i) {
            NavAgent* agent = s.Agents[static_cast<std::size_t>(i)];
            if (!agent->_moving) {
                continue;
            }
            const glm::vec2 p = s.Points[static_cast<std::size_t>(i)];
            const float r = s.Radii[static_cast<std::size_t>(i)];
            const int cx = s.CellOf[static_cast<std::size_t>(i)] % width;
            const int cz = s.CellOf[static_cast<std::size_t>(i)] / width;
            glm::vec2 push{0.0f};
            for (int z = std::max(0, cz - 1); z <= std::min(depth - 1, cz + 1); ++z) {
                for (int x = std::max(0, cx - 1); x <= std::min(width - 1, cx + 1); ++x) {
                    const auto c = static_cast<std::size_t>(z * width + x);
                    for (int k = s.CellStart[c]; k < s.CellStart[c + 1]; ++k) {
                        const int j = s.Order[static_cast<std::size_t>(k)];
                        if (j == i) {
                            continue;
                        }
                        const float reach = r + s.Radii[static_cast<std::size_t>(j)];
                        const glm::vec2 away = p - s.Points[static_cast<std::size_t>(j)];
                        const float sqr = glm::dot(away, away);
                        if (sqr >= reach * reach || reach <= 0.0f) {
                            continue;
                        }
                        const float distance = std::sqrt(sqr);
                        // Two agents on one spot part along X, the lower index to the left.
                        const glm::vec2 direction = distance > 1e-4f ? away / distance : glm::vec2{i < j ? -1.0f : 1.0f, 0.0f};
                        push += direction * ((reach - distance) / reach);
                    }
                }
            }
            const float speed = agent->MaxSpeed * deltaTime;
            s.Push[static_cast<std::size_t>(i)] = glm::vec3{push.x, 0.0f, push.y} * speed;
        }
    }

    std::size_t next = 0;
    for (NavAgent* agent : _agents) {
        glm::vec3 push{0.0f};
        if (next < s.Agents.size() && s.Agents[next] == agent) {
            push = s.Push[next++];
        }
        agent->FinishStep(deltaTime, push);
    }
}

} // namespace Engine::Nav
