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
#include <cstdint>

namespace Engine::Nav {

namespace {

// One avoiding agent as the pair pass reads it: the agents sorted by cell, so that the neighbours of one
// cell lie next to each other in memory.
struct AvoidingBody {
    glm::vec2 Point;
    float Radius;
    int Index;  // into AvoidanceScratch::Agents, which keeps the registration order
};

// The avoidance pass's buffers, kept from frame to frame so that a steady frame allocates nothing.
struct AvoidanceScratch {
    std::vector<NavAgent*> Agents;
    std::vector<glm::vec2> Points;
    std::vector<float> Radii;
    std::vector<int> CellStart;
    std::vector<int> CellOf;
    std::vector<AvoidingBody> Bodies;
    std::vector<std::uint8_t> Moving;  // by position in Bodies
    std::vector<glm::vec2> Pushed;     // by position in Bodies
    std::vector<glm::vec3> Push;       // by index in Agents
};

AvoidanceScratch& Scratch()
{
    static AvoidanceScratch scratch;
    return scratch;
}

// Pushes agent `k` and each agent of bodies[begin, end) apart where they come closer than their two radii:
// (reach - distance) / reach along the line between them, equal and opposite.
void Meet(const AvoidingBody* bodies, const std::uint8_t* moving, glm::vec2* pushed, int k, int begin, int end)
{
    const AvoidingBody& a = bodies[k];
    glm::vec2 own{0.0f};
    for (int l = begin; l < end; ++l) {
        const AvoidingBody& b = bodies[l];
        const glm::vec2 away = a.Point - b.Point;
        const float reach = a.Radius + b.Radius;
        const float sqr = glm::dot(away, away);
        // Only moving agents take a push; two standing ones have nothing to work out.
        if (sqr >= reach * reach || (moving[k] | moving[l]) == 0) {
            continue;
        }
        const float distance = std::sqrt(sqr);
        // Two agents on one spot part along X, the earlier one to the left.
        const glm::vec2 push = distance > 1e-4f
                                   ? away * ((reach - distance) / (reach * distance))
                                   : glm::vec2{a.Index < b.Index ? -1.0f : 1.0f, 0.0f} * ((reach - distance) / reach);
        own += push;
        pushed[l] -= push;
    }
    pushed[k] += own;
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
    // agent only meets the agents of the 3 x 3 cells around its own.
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
        s.Bodies.resize(static_cast<std::size_t>(avoiding));
        s.Moving.resize(static_cast<std::size_t>(avoiding));
        {
            // Fill each cell from its end backwards, using the counts as cursors, so that a cell holds
            // its agents in registration order.
            std::vector<int>& cursor = s.CellStart;
            for (int i = avoiding - 1; i >= 0; --i) {
                const auto index = static_cast<std::size_t>(i);
                const auto slot = static_cast<std::size_t>(--cursor[static_cast<std::size_t>(s.CellOf[index]) + 1]);
                s.Bodies[slot] = AvoidingBody{s.Points[index], s.Radii[index], i};
                s.Moving[slot] = s.Agents[index]->_moving ? 1 : 0;
            }
            // The cursors now hold each cell's start one slot to the right; shift them back.
            for (std::size_t c = 0; c + 1 < cursor.size(); ++c) {
                cursor[c] = cursor[c + 1];
            }
            cursor.back() = avoiding;
        }
        s.Pushed.assign(static_cast<std::size_t>(avoiding), glm::vec2{0.0f});
        // Each pair once: a pair's pushes are equal and opposite, so an agent meets the rest of its own
        // cell after it and the cells right of it, and below-left, below and below-right; those cells
        // being next to each other in the row, each is one run of Bodies. Cells are at least two radii
        // wide, so no pair that touches lies farther apart.
        const AvoidingBody* bodies = s.Bodies.data();
        const std::uint8_t* moving = s.Moving.data();
        glm::vec2* pushed = s.Pushed.data();
        for (int z = 0; z < depth; ++z) {
            for (int x = 0; x < width; ++x) {
                const int c = z * width + x;
                const int rowEnd = s.CellStart[static_cast<std::size_t>(std::min(x + 1, width - 1) + z * width + 1)];
                const int below = z + 1 < depth ? (z + 1) * width : -1;
                const int belowStart = below < 0 ? 0 : s.CellStart[static_cast<std::size_t>(below + std::max(x - 1, 0))];
                const int belowEnd = below < 0 ? 0 : s.CellStart[static_cast<std::size_t>(below + std::min(x + 1, width - 1) + 1)];
                for (int k = s.CellStart[static_cast<std::size_t>(c)]; k < s.CellStart[static_cast<std::size_t>(c) + 1]; ++k) {
                    Meet(bodies, moving, pushed, k, k + 1, rowEnd);
                    Meet(bodies, moving, pushed, k, belowStart, belowEnd);
                }
            }
        }
        for (int k = 0; k < avoiding; ++k) {
            const AvoidingBody& body = bodies[k];
            if (moving[k] == 0) {
                continue;
            }
            NavAgent* agent = s.Agents[static_cast<std::size_t>(body.Index)];
            const float speed = agent->MaxSpeed * deltaTime;
            s.Push[static_cast<std::size_t>(body.Index)] = glm::vec3{pushed[k].x, 0.0f, pushed[k].y} * speed;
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
