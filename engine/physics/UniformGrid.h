#pragma once

#include "engine/physics/Shape.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace Engine::Physics {

// A hashed uniform grid over item bounds, rebuilt in linear time whenever items move. Items spanning
// too many cells go to a short list that every query visits. Queries visit each candidate once; the
// buffers keep their capacity, so steady-state rebuilds and queries do not allocate.
class UniformGrid {
public:
    explicit UniformGrid(float cellSize = 4.0f, int maxCellsPerItem = 64);

    float CellSize() const { return _cellSize; }
    void SetCellSize(float cellSize);

    // `bounds[i]` for every item; items with `include[i] == 0` are left out.
    void Build(const std::vector<Aabb>& bounds, const std::vector<std::uint8_t>& include);

    // Calls visit(item) for every item whose cells meet `box` (candidates: test them exactly).
    template <typename Visit>
    void Query(const Aabb& box, Visit&& visit);

    // Walks the cells along a ray (unit direction) in order. visit(item) returns the distance of the best
    // hit found so far (maxDistance when none); the walk stops once cells lie beyond it.
    template <typename Visit>
    void Ray(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, Visit&& visit);

private:
    struct Entry {
        std::int32_t X, Y, Z;
        std::uint32_t Item;
    };

    float _cellSize;
    float _inverseCell;
    int _maxCellsPerItem;
    std::vector<std::uint32_t> _bucketStart;
    std::vector<Entry> _entries;
    std::vector<Entry> _sorted;
    std::vector<std::uint32_t> _cursor;
    std::vector<std::uint32_t> _large;
    std::vector<std::uint32_t> _stamp;
    std::uint32_t _queryStamp = 0;
    std::uint32_t _bucketMask = 0;
    Aabb _bounds;
    bool _empty = true;

    std::int32_t Cell(float v) const { return static_cast<std::int32_t>(std::floor(v * _inverseCell)); }
    std::uint32_t Bucket(std::int32_t x, std::int32_t y, std::int32_t z) const
    {
        const std::uint32_t h = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u ^
                                static_cast<std::uint32_t>(z) * 83492791u;
        return h & _bucketMask;
    }
    std::uint32_t NextStamp();
    bool Fresh(std::uint32_t item)
    {
        if (_stamp[item] == _queryStamp) {
            return false;
        }
        _stamp[item] = _queryStamp;
        return true;
    }
    template <typename Visit>
    void VisitCell(std::int32_t x, std::int32_t y, std::int32_t z, Visit& visit, float& best);
};

template <typename Visit>
void UniformGrid::Query(const Aabb& box, Visit&& visit)
{
    NextStamp();
    for (std::uint32_t item : _large) {
        if (Fresh(item)) {
            visit(item);
        }
    }
    if (_empty || !box.Overlaps(_bounds)) {
        return;
    }
    const glm::vec3 lo = glm::max(box.Min, _bounds.Min);
    const glm::vec3 hi = glm::min(box.Max, _bounds.Max);
    const std::int32_t x0 = Cell(lo.x), x1 = Cell(hi.x), y0 = Cell(lo.y), y1 = Cell(hi.y), z0 = Cell(lo.z),
                       z1 = Cell(hi.z);
    for (std::int32_t x = x0; x <= x1; ++x) {
        for (std::int32_t y = y0; y <= y1; ++y) {
            for (std::int32_t z = z0; z <= z1; ++z) {
                const std::uint32_t bucket = Bucket(x, y, z);
                for (std::uint32_t i = _bucketStart[bucket]; i < _bucketStart[bucket + 1]; ++i) {
                    const Entry& entry = _entries[i];
                    if (entry.X == x && entry.Y == y && entry.Z == z && Fresh(entry.Item)) {
                        visit(entry.Item);
                    }
                }
            }
        }
    }
}

template <typename Visit>
void UniformGrid::VisitCell(std::int32_t x, std::int32_t y, std::int32_t z, Visit& visit, float& best)
{
    const std::uint32_t bucket = Bucket(x, y, z);
    for (std::uint32_t i = _bucketStart[bucket]; i < _bucketStart[bucket + 1]; ++i) {
        const Entry& entry = _entries[i];
        if (entry.X == x && entry.Y == y && entry.Z == z && Fresh(entry.Item)) {
            best = visit(entry.Item);
        }
    }
}

template <typename Visit>
void UniformGrid::Ray(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, Visit&& visit)
{
    NextStamp();
    float best = maxDistance;
    for (std::uint32_t item : _large) {
        if (Fresh(item)) {
            best = visit(item);
        }
    }
    if (_empty) {
        return;
    }
    // Clip the ray to the occupied region so that an endless ray walks a finite number of cells.
    float tEnter = 0.0f;
    float tExit = best;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(direction[i]) < 1e-12f) {
            if (origin[i] < _bounds.Min[i] || origin[i] > _bounds.Max[i]) {
                return;
            }
            continue;
        }
        float t1 = (_bounds.Min[i] - origin[i]) / direction[i];
        float t2 = (_bounds.Max[i] - origin[i]) / direction[i];
        if (t1 > t2) {
            std::swap(t1, t2);
        }
        tEnter = std::max(tEnter, t1);
        tExit = std::min(tExit, t2);
    }
    if (tEnter > tExit) {
        return;
    }
    const glm::vec3 start = origin + direction * tEnter;
    std::int32_t cell[3] = {Cell(start.x), Cell(start.y), Cell(start.z)};
    std::int32_t step[3];
    float tMax[3];
    float tDelta[3];
    for (int i = 0; i < 3; ++i) {
        if (direction[i] > 0.0f) {
            step[i] = 1;
            tMax[i] = tEnter + ((static_cast<float>(cell[i]) + 1.0f) * _cellSize - start[i]) / direction[i];
            tDelta[i] = _cellSize / direction[i];
        } else if (direction[i] < 0.0f) {
            step[i] = -1;
            tMax[i] = tEnter + (static_cast<float>(cell[i]) * _cellSize - start[i]) / direction[i];
            tDelta[i] = -_cellSize / direction[i];
        } else {
            step[i] = 0;
            tMax[i] = std::numeric_limits<float>::max();
            tDelta[i] = std::numeric_limits<float>::max();
        }
    }
    float cellEnter = tEnter;
    while (cellEnter <= std::min(best, tExit)) {
        VisitCell(cell[0], cell[1], cell[2], visit, best);
        const int axis = tMax[0] < tMax[1] ? (tMax[0] < tMax[2] ? 0 : 2) : (tMax[1] < tMax[2] ? 1 : 2);
        cellEnter = tMax[axis];
        cell[axis] += step[axis];
        tMax[axis] += tDelta[axis];
    }
}

} // namespace Engine::Physics
