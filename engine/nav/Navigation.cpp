#include "engine/nav/Navigation.h"

#include "engine/core/FrameLoop.h"
#include "engine/core/Time.h"
#include "engine/nav/AvoidanceController.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/Path.h"
#include "engine/nav/PathSearcher.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define ORV_NAV_WIDE_PAIRS 1
#else
#define ORV_NAV_WIDE_PAIRS 0
#endif

namespace Engine::Nav {

namespace {

// The avoiding agents as the pair pass reads them, sorted by cell so that the agents of neighbouring cells
// lie next to each other: one array per field, padded by a vector's width so that the last run may be
// read eight at a time.
struct AvoidingCrowd {
    std::vector<float> X;
    std::vector<float> Z;
    std::vector<float> Radius;
    std::vector<std::uint32_t> Moving;  // all ones for an agent that moves this step, else zero
    std::vector<int> Index;             // into AvoidanceScratch::Agents, which keeps the registration order
    std::vector<float> PushX;
    std::vector<float> PushZ;

    void Resize(std::size_t count)
    {
        const std::size_t padded = count + 7;
        for (auto* field : {&X, &Z, &Radius, &PushX, &PushZ}) {
            field->assign(padded, 0.0f);
        }
        Moving.assign(padded, 0u);
        Index.assign(padded, 0);
    }
};

// The avoidance pass's buffers, kept from frame to frame so that a steady frame allocates nothing.
struct AvoidanceScratch {
    std::vector<NavAgent*> Agents;
    std::vector<glm::vec2> Points;
    std::vector<float> Radii;
    std::vector<int> CellStart;
    std::vector<int> CellOf;
    AvoidingCrowd Crowd;
    std::vector<glm::vec3> Push;  // by index in Agents
};

AvoidanceScratch& Scratch()
{
    static AvoidanceScratch scratch;
    return scratch;
}

// The push that agent `b` gives agent `a` (`b` takes its opposite) when they come closer than their two
// radii: (reach - distance) / reach along the line between them; two on one spot part along X, the
// earlier one to the left.
glm::vec2 PairPush(const AvoidingCrowd& c, int a, int b, float sqr)
{
    const glm::vec2 away{c.X[static_cast<std::size_t>(a)] - c.X[static_cast<std::size_t>(b)],
                         c.Z[static_cast<std::size_t>(a)] - c.Z[static_cast<std::size_t>(b)]};
    const float reach = c.Radius[static_cast<std::size_t>(a)] + c.Radius[static_cast<std::size_t>(b)];
    const float distance = std::sqrt(sqr);
    if (distance > 1e-4f) {
        return away * ((reach - distance) / (reach * distance));
    }
    const bool earlier = c.Index[static_cast<std::size_t>(a)] < c.Index[static_cast<std::size_t>(b)];
    return glm::vec2{earlier ? -1.0f : 1.0f, 0.0f} * ((reach - distance) / reach);
}

// Pushes agent `k` and each agent of the run [begin, end) apart where they come closer than their two
// radii, equal and opposite. Only moving agents take a push, so two standing ones are skipped.
void Meet(AvoidingCrowd& c, int k, int begin, int end)
{
    const auto at = [](int i) { return static_cast<std::size_t>(i); };
    glm::vec2 own{0.0f};
    int l = begin;
#if defined(__SSE2__)
    // Four at a time: the same arithmetic per pair, lanes past the run's end masked off (they read the
    // next cell's agents or the padding and push nobody).
    const __m128 ax = _mm_set1_ps(c.X[at(k)]);
    const __m128 az = _mm_set1_ps(c.Z[at(k)]);
    const __m128 ar = _mm_set1_ps(c.Radius[at(k)]);
    const __m128 am = _mm_castsi128_ps(_mm_set1_epi32(static_cast<int>(c.Moving[at(k)])));
    const __m128 near = _mm_set1_ps(1e-4f);
    const __m128i lanes = _mm_setr_epi32(0, 1, 2, 3);
    __m128 ownX = _mm_setzero_ps();
    __m128 ownZ = _mm_setzero_ps();
    for (; l < end; l += 4) {
        const __m128 dx = _mm_sub_ps(ax, _mm_loadu_ps(&c.X[at(l)]));
        const __m128 dz = _mm_sub_ps(az, _mm_loadu_ps(&c.Z[at(l)]));
        const __m128 reach = _mm_add_ps(ar, _mm_loadu_ps(&c.Radius[at(l)]));
        const __m128 sqr = _mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dz, dz));
        const __m128 inRun = _mm_castsi128_ps(_mm_cmplt_epi32(lanes, _mm_set1_epi32(end - l)));
        const __m128 moves = _mm_or_ps(am, _mm_loadu_ps(reinterpret_cast<const float*>(&c.Moving[at(l)])));
        const __m128 hit = _mm_and_ps(_mm_and_ps(_mm_cmplt_ps(sqr, _mm_mul_ps(reach, reach)), inRun), moves);
        if (_mm_movemask_ps(hit) == 0) {
            continue;
        }
        const __m128 distance = _mm_sqrt_ps(sqr);
        const __m128 apart = _mm_cmpgt_ps(distance, near);
        const __m128 scale = _mm_and_ps(_mm_div_ps(_mm_sub_ps(reach, distance), _mm_mul_ps(reach, distance)),
                                        _mm_and_ps(hit, apart));
        const __m128 px = _mm_mul_ps(dx, scale);
        const __m128 pz = _mm_mul_ps(dz, scale);
        ownX = _mm_add_ps(ownX, px);
        ownZ = _mm_add_ps(ownZ, pz);
        _mm_storeu_ps(&c.PushX[at(l)], _mm_sub_ps(_mm_loadu_ps(&c.PushX[at(l)]), px));
        _mm_storeu_ps(&c.PushZ[at(l)], _mm_sub_ps(_mm_loadu_ps(&c.PushZ[at(l)]), pz));
        // Pairs on one spot (rare) the slow way.
        if (const int together = _mm_movemask_ps(_mm_andnot_ps(apart, hit)); together != 0) {
            alignas(16) float sqrs[4];
            _mm_store_ps(sqrs, sqr);
            for (int lane = 0; lane < 4; ++lane) {
                if ((together & (1 << lane)) != 0) {
                    const glm::vec2 push = PairPush(c, k, l + lane, sqrs[lane]);
                    own += push;
                    c.PushX[at(l + lane)] -= push.x;
                    c.PushZ[at(l + lane)] -= push.y;
                }
            }
        }
    }
    alignas(16) float sums[4];
    _mm_store_ps(sums, ownX);
    own.x += (sums[0] + sums[1]) + (sums[2] + sums[3]);
    _mm_store_ps(sums, ownZ);
    own.y += (sums[0] + sums[1]) + (sums[2] + sums[3]);
#endif
    for (; l < end; ++l) {
        const float dx = c.X[at(k)] - c.X[at(l)];
        const float dz = c.Z[at(k)] - c.Z[at(l)];
        const float reach = c.Radius[at(k)] + c.Radius[at(l)];
        const float sqr = dx * dx + dz * dz;
        if (sqr >= reach * reach || (c.Moving[at(k)] | c.Moving[at(l)]) == 0) {
            continue;
        }
        const glm::vec2 push = PairPush(c, k, l, sqr);
        own += push;
        c.PushX[at(l)] -= push.x;
        c.PushZ[at(l)] -= push.y;
    }
    c.PushX[at(k)] += own.x;
    c.PushZ[at(k)] += own.y;
}

#if ORV_NAV_WIDE_PAIRS
// Meet eight at a time, for processors with AVX2 (chosen when the program starts): the same arithmetic per
// pair as the four-wide pass, lanes past the run's end masked off. No fused multiply-add: only "avx2" is
// asked for, so each product is rounded as in the other passes.
__attribute__((target("avx2"))) void MeetWide(AvoidingCrowd& c, int k, int begin, int end)
{
    const auto at = [](int i) { return static_cast<std::size_t>(i); };
    glm::vec2 own{0.0f};
    const __m256 ax = _mm256_set1_ps(c.X[at(k)]);
    const __m256 az = _mm256_set1_ps(c.Z[at(k)]);
    const __m256 ar = _mm256_set1_ps(c.Radius[at(k)]);
    const __m256 am = _mm256_castsi256_ps(_mm256_set1_epi32(static_cast<int>(c.Moving[at(k)])));
    const __m256 near = _mm256_set1_ps(1e-4f);
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    __m256 ownX = _mm256_setzero_ps();
    __m256 ownZ = _mm256_setzero_ps();
    bool touched = false;  // some lane of the run came within reach
    for (int l = begin; l < end; l += 8) {
        const __m256 dx = _mm256_sub_ps(ax, _mm256_loadu_ps(&c.X[at(l)]));
        const __m256 dz = _mm256_sub_ps(az, _mm256_loadu_ps(&c.Z[at(l)]));
        const __m256 reach = _mm256_add_ps(ar, _mm256_loadu_ps(&c.Radius[at(l)]));
        const __m256 sqr = _mm256_add_ps(_mm256_mul_ps(dx, dx), _mm256_mul_ps(dz, dz));
        const __m256 inRun = _mm256_castsi256_ps(_mm256_cmpgt_epi32(_mm256_set1_epi32(end - l), lanes));
        const __m256 moves = _mm256_or_ps(am, _mm256_loadu_ps(reinterpret_cast<const float*>(&c.Moving[at(l)])));
        const __m256 close = _mm256_cmp_ps(sqr, _mm256_mul_ps(reach, reach), _CMP_LT_OS);
        const __m256 hit = _mm256_and_ps(_mm256_and_ps(close, inRun), moves);
        if (_mm256_movemask_ps(hit) == 0) {
            continue;
        }
        touched = true;
        const __m256 distance = _mm256_sqrt_ps(sqr);
        const __m256 apart = _mm256_cmp_ps(distance, near, _CMP_GT_OS);
        const __m256 scale = _mm256_and_ps(_mm256_div_ps(_mm256_sub_ps(reach, distance), _mm256_mul_ps(reach, distance)),
                                           _mm256_and_ps(hit, apart));
        const __m256 px = _mm256_mul_ps(dx, scale);
        const __m256 pz = _mm256_mul_ps(dz, scale);
        ownX = _mm256_add_ps(ownX, px);
        ownZ = _mm256_add_ps(ownZ, pz);
        _mm256_storeu_ps(&c.PushX[at(l)], _mm256_sub_ps(_mm256_loadu_ps(&c.PushX[at(l)]), px));
        _mm256_storeu_ps(&c.PushZ[at(l)], _mm256_sub_ps(_mm256_loadu_ps(&c.PushZ[at(l)]), pz));
        // Pairs on one spot (rare) the slow way.
        if (const int together = _mm256_movemask_ps(_mm256_andnot_ps(apart, hit)); together != 0) {
            float sqrs[8];  // unaligned: an aligned array would make every call realign its stack frame
            _mm256_storeu_ps(sqrs, sqr);
            for (int lane = 0; lane < 8; ++lane) {
                if ((together & (1 << lane)) != 0) {
                    const glm::vec2 push = PairPush(c, k, l + lane, sqrs[lane]);
                    own += push;
                    c.PushX[at(l + lane)] -= push.x;
                    c.PushZ[at(l + lane)] -= push.y;
                }
            }
        }
    }
    // The lanes' sums in the order ((0 + 1) + (2 + 3)) + ((4 + 5) + (6 + 7)), each add with the same
    // operands on the same side, in registers: two horizontal adds pair the lanes within each half, and the
    // halves are added last. A run nobody came near in leaves the sums at +0, which add nothing to `own`
    // (+0 itself until a lane pushes), so they are not worked out.
    if (touched) {
        const __m256 pairs = _mm256_hadd_ps(ownX, ownZ);     // x0+x1 x2+x3 z0+z1 z2+z3 | x4+x5 x6+x7 z4+z5 z6+z7
        const __m256 quads = _mm256_hadd_ps(pairs, pairs);  // X0123 Z0123 X0123 Z0123 | X4567 Z4567 ...
        const __m128 whole = _mm_add_ps(_mm256_castps256_ps128(quads), _mm256_extractf128_ps(quads, 1));
        own.x += _mm_cvtss_f32(whole);
        own.y += _mm_cvtss_f32(_mm_shuffle_ps(whole, whole, _MM_SHUFFLE(1, 1, 1, 1)));
    }
    c.PushX[at(k)] += own.x;
    c.PushZ[at(k)] += own.y;
}

bool HasWidePairs()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}
#else
bool HasWidePairs() { return false; }
#endif

constexpr int MaxAvoidanceCells = 256;

// The agents' passes ask for the objects of the agent this many places ahead: at a thousand agents those
// objects are out of the caches, and one agent's step is too long a chain of work for the processor to
// reach the next agents' loads by itself.
constexpr std::size_t LookAhead = 8;

// Asks for every cache line of `object`.
template <typename T>
void Prefetch(const T* object)
{
#if defined(__GNUC__)
    const char* bytes = reinterpret_cast<const char*>(object);
    for (std::size_t offset = 0; offset < sizeof(T); offset += 64) {
        __builtin_prefetch(bytes + offset);
    }
    __builtin_prefetch(bytes + sizeof(T) - 1);
#else
    static_cast<void>(object);
#endif
}

} // namespace

bool Navigation::_widePairs = HasWidePairs();

bool Navigation::CanMeetEightAtATime() { return HasWidePairs(); }

void Navigation::MeetEightAtATime(bool wide) { _widePairs = wide && HasWidePairs(); }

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
            // Its searcher and the searcher's listener usually both claim it.
            path->_claims.reserve(2);
        } else {
            path = _free.back();
            _free.pop_back();
        }
        path->_pooled = false;
        ++path->_generation;
        path->_claims.clear();
        path->_nodes.clear();
        // Sized once: pooled paths then grow only when a longer path than they ever held comes along.
        if (path->_nodes.capacity() < _found.size()) {
            path->_nodes.reserve(std::max({_found.size(), Path::FirstRoom, path->_nodes.capacity() * 2}));
        }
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
    for (std::size_t i = 0; i < _agents.size(); ++i) {
        if (i + LookAhead < _agents.size()) {
            Prefetch(_agents[i + LookAhead]);
        }
        _agents[i]->PlanSearch(deltaTime);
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
    for (std::size_t i = 0; i < _agents.size(); ++i) {
        if (i + LookAhead < _agents.size()) {
            const NavAgent* ahead = _agents[i + LookAhead];
            ahead->GetTransform().PrefetchPose();
            if (ahead->_avoidance != nullptr) {
                Prefetch(ahead->_avoidance);
            }
        }
        NavAgent* agent = _agents[i];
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
        AvoidingCrowd& crowd = s.Crowd;
        crowd.Resize(static_cast<std::size_t>(avoiding));
        {
            // Fill each cell from its end backwards, using the counts as cursors, so that a cell holds
            // its agents in registration order.
            std::vector<int>& cursor = s.CellStart;
            for (int i = avoiding - 1; i >= 0; --i) {
                const auto index = static_cast<std::size_t>(i);
                const auto slot = static_cast<std::size_t>(--cursor[static_cast<std::size_t>(s.CellOf[index]) + 1]);
                crowd.X[slot] = s.Points[index].x;
                crowd.Z[slot] = s.Points[index].y;
                crowd.Radius[slot] = s.Radii[index];
                crowd.Moving[slot] = s.Agents[index]->_moving ? ~0u : 0u;
                crowd.Index[slot] = i;
            }
            // The cursors now hold each cell's start one slot to the right; shift them back.
            for (std::size_t c = 0; c + 1 < cursor.size(); ++c) {
                cursor[c] = cursor[c + 1];
            }
            cursor.back() = avoiding;
        }
#if ORV_NAV_WIDE_PAIRS
        const auto meet = _widePairs ? MeetWide : Meet;
#else
        const auto meet = Meet;
#endif
        // Each pair once: a pair's pushes are equal and opposite, so an agent meets the rest of its own
        // cell after it and the cell right of it, then the cells below-left, below and below-right; cells
        // next to each other in a row are one run of the crowd. Cells are at least two radii wide, so no
        // pair that touches lies farther apart.
        for (int z = 0; z < depth; ++z) {
            for (int x = 0; x < width; ++x) {
                const int c = z * width + x;
                const int rowEnd = s.CellStart[static_cast<std::size_t>(std::min(x + 1, width - 1) + z * width + 1)];
                const int below = z + 1 < depth ? (z + 1) * width : -1;
                const int belowStart = below < 0 ? 0 : s.CellStart[static_cast<std::size_t>(below + std::max(x - 1, 0))];
                const int belowEnd = below < 0 ? 0 : s.CellStart[static_cast<std::size_t>(below + std::min(x + 1, width - 1) + 1)];
                for (int k = s.CellStart[static_cast<std::size_t>(c)]; k < s.CellStart[static_cast<std::size_t>(c) + 1]; ++k) {
                    meet(crowd, k, k + 1, rowEnd);
                    meet(crowd, k, belowStart, belowEnd);
                }
            }
        }
        for (int k = 0; k < avoiding; ++k) {
            const auto slot = static_cast<std::size_t>(k);
            if (crowd.Moving[slot] == 0) {
                continue;
            }
            const auto index = static_cast<std::size_t>(crowd.Index[slot]);
            const float speed = s.Agents[index]->MaxSpeed * deltaTime;
            s.Push[index] = glm::vec3{crowd.PushX[slot], 0.0f, crowd.PushZ[slot]} * speed;
        }
    }

    std::size_t next = 0;
    for (std::size_t i = 0; i < _agents.size(); ++i) {
        if (i + LookAhead < _agents.size()) {
            Prefetch(&_agents[i + LookAhead]->GetGameObject());
        }
        NavAgent* agent = _agents[i];
        glm::vec3 push{0.0f};
        if (next < s.Agents.size() && s.Agents[next] == agent) {
            push = s.Push[next++];
        }
        agent->FinishStep(deltaTime, push);
    }
}

} // namespace Engine::Nav
