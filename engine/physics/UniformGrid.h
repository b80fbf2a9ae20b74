#pragma once

#include "engine/physics/Shape.h"

#include <glm/common.hpp>
#include <glm/vec3.hpp>
#include <glm/vector_relational.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <limits>
#include <vector>

namespace Engine::Physics {

// A hashed uniform grid over item bounds that is kept up to date item by item: placing an item again
// costs nothing while it stays in the same cells, and only the cells it left and entered change
// otherwise. Items spanning too many cells go to a short list that every query visits. Queries visit
// each candidate once. Cells, entries and the hash table are pooled, so once they have grown to the
// scene's size, moves and queries do not allocate.
class UniformGrid {
public:
    // Cells keep a copy of their items' bounds when `boundsInCells` is set: a query then rejects the
    // items it does not touch without leaving the cell, and a move within the same cells rewrites every
    // copy. Without it, a move within the same cells touches no cell, and a query reads the bounds kept
    // beside each item: the better choice for items that move every step.
    explicit UniformGrid(float cellSize = 4.0f, int maxCellsPerItem = 64, bool boundsInCells = true);

    float CellSize() const { return _cellSize; }
    // Places every item again for the new size.
    void SetCellSize(float cellSize);

    // Puts the item at `box`, or moves it there when it is in the grid already.
    void Place(std::uint32_t item, const Aabb& box);
    // Takes the item out; nothing when it is not in the grid.
    void Remove(std::uint32_t item);
    void Clear();
    bool Contains(std::uint32_t item) const { return item < _items.size() && _items[item].Placed; }
    // Occupied cells now (for tests of the pooling).
    std::size_t CellCount() const { return _liveCells; }
    // How crowded the cells are where the items are: the mean of the item counts of the cells, each cell
    // weighted by its count (what an item finds in its cell on average). A few strays in cells of their
    // own barely move it; 0 when no cell is occupied.
    std::size_t Crowding() const { return _entries == 0 ? 0 : static_cast<std::size_t>(_squares / _entries); }

    // Calls visit(item) for every item whose bounds meet `box` (candidates: test them exactly).
    template <typename Visit>
    void Query(const Aabb& box, Visit&& visit);

    // Walks the cells along a ray (unit direction) in order. visit(item) returns the distance of the best
    // hit found so far (maxDistance when none); the walk stops once cells lie beyond it.
    template <typename Visit>
    void Ray(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, Visit&& visit);

private:
    using Key = glm::ivec3;
    // Per axis, the lower and the higher of two cells (glm's own go through a function pointer per axis).
    static Key Lowest(const Key& a, const Key& b)
    {
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
    }
    static Key Highest(const Key& a, const Key& b)
    {
        return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
    }

    struct ItemState {
        Aabb Box;
        Key Lo{0};
        Key Hi{0};
        std::int32_t LargeIndex = -1;  // position in _large, or -1
        bool Placed = false;
    };
    // A cell's items sit in one block of _slots with their bounds, so that a query rejects the items it
    // does not touch without leaving the block; a full block moves to one twice as large. Freed blocks
    // wait in a list per size for the next cell that needs one.
    struct Member {
        Aabb Box;
        std::uint32_t Item = 0;  // in a free block's first member: the next free block
    };
    struct Cell {
        Key Coord{0};
        std::uint32_t Block = 0;
        std::uint32_t Count = 0;   // 0: the cell is free
        std::uint32_t SizeClass = 0;
    };
    static constexpr std::uint32_t SmallestBlock = 4;
    static constexpr std::uint32_t NoBlock = ~0u;

    float _cellSize;
    float _inverseCell;
    int _maxCellsPerItem;
    bool _boundsInCells;
    std::vector<ItemState> _items;
    std::vector<Member> _slots;
    std::vector<std::uint32_t> _freeBlocks;  // head of each size class's list, linked through the block's first slot
    std::vector<Cell> _cells;
    std::vector<std::int32_t> _freeCells;
    std::size_t _liveCells = 0;
    // Over the occupied cells: the sum of their item counts, and of the squares of those.
    std::size_t _entries = 0;
    std::uint64_t _squares = 0;
    std::size_t _placedItems = 0;
    // Cells are found through a dense window over the occupied region while that stays compact (one
    // read per cell, and a battle's window fits in the first-level cache), else through a hash table.
    bool _windowed = true;
    Key _windowLo{0};
    Key _windowDim{0};
    std::vector<std::int32_t> _window;
    // Open addressing with linear probing; the key sits in the slot so that a probe reads one line.
    struct Slot {
        Key Coord{0};
        std::int32_t Cell = -1;  // -1: empty
    };
    std::vector<Slot> _table;
    std::uint32_t _tableMask = 0;
    std::vector<std::uint32_t> _large;
    std::vector<std::uint32_t> _stamp;
    std::uint32_t _queryStamp = 0;
    // Cells that may be occupied: grows as cells fill, is recomputed once enough cells have emptied.
    Key _lo{0};
    Key _hi{-1};
    std::size_t _cellsFreedSinceBounds = 0;

    static constexpr float CellLimit = 1.0e9f;
    // Cells are centred on the multiples of the cell size, so that things standing on the ground plane
    // (or centred on it) fill one layer of cells instead of two.
    std::int32_t CellCoord(float v) const
    {
        // Clamped so that far or non-finite bounds still give a valid cell. The limit is a whole number,
        // so clamping before the floor gives what clamping after it would; within it the floor is the
        // truncation, one less for a negative fraction (cheaper than std::floor without SSE4.1).
        constexpr float limit = CellLimit;
        float c = v * _inverseCell + 0.5f;
        if (!(c >= -limit)) {
            c = -limit;
        } else if (c > limit) {
            c = limit;
        }
        const auto truncated = static_cast<std::int32_t>(c);
        return truncated - (static_cast<float>(truncated) > c ? 1 : 0);
    }
    // CellCoord for the three at once: the same single-precision steps in four lanes (a query or a place
    // finds the cells of both corners, and the scalar steps stood in a long chain for each).
    Key CellOf(const glm::vec3& p) const
    {
#if defined(__SSE2__)
        __m128 c = _mm_add_ps(_mm_mul_ps(_mm_set_ps(0.0f, p.z, p.y, p.x), _mm_set1_ps(_inverseCell)), _mm_set1_ps(0.5f));
        // max takes the bound for NaN (its second operand), as CellCoord's first test does.
        c = _mm_min_ps(_mm_max_ps(c, _mm_set1_ps(-CellLimit)), _mm_set1_ps(CellLimit));
        const __m128i truncated = _mm_cvttps_epi32(c);
        // The compare's all-ones lanes are -1: one less where the truncation rounded a negative up.
        const __m128i cells = _mm_add_epi32(truncated, _mm_castps_si128(_mm_cmpgt_ps(_mm_cvtepi32_ps(truncated), c)));
        alignas(16) std::int32_t lanes[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes), cells);
        return Key{lanes[0], lanes[1], lanes[2]};
#else
        return Key{CellCoord(p.x), CellCoord(p.y), CellCoord(p.z)};
#endif
    }
    static std::uint32_t Hash(const Key& k)
    {
        std::uint32_t h = static_cast<std::uint32_t>(k.x) * 0x9E3779B1u ^ static_cast<std::uint32_t>(k.y) * 0x85EBCA77u ^
                          static_cast<std::uint32_t>(k.z) * 0xC2B2AE3Du;
        h ^= h >> 15;
        h *= 0x2C1B3C6Du;
        h ^= h >> 13;
        return h;
    }
    bool Empty() const { return _hi.x < _lo.x; }
    std::int32_t* WindowSlot(const Key& key)
    {
        const Key d = key - _windowLo;
        if (static_cast<std::uint32_t>(d.x) >= static_cast<std::uint32_t>(_windowDim.x) ||
            static_cast<std::uint32_t>(d.y) >= static_cast<std::uint32_t>(_windowDim.y) ||
            static_cast<std::uint32_t>(d.z) >= static_cast<std::uint32_t>(_windowDim.z)) {
            return nullptr;
        }
        return &_window[(static_cast<std::size_t>(d.x) * static_cast<std::size_t>(_windowDim.y) +
                         static_cast<std::size_t>(d.y)) *
                            static_cast<std::size_t>(_windowDim.z) +
                        static_cast<std::size_t>(d.z)];
    }
    std::int32_t FindCell(const Key& key) const
    {
        if (_liveCells == 0) {
            return -1;
        }
        if (_windowed) {
            const std::int32_t* slot = const_cast<UniformGrid*>(this)->WindowSlot(key);
            return slot != nullptr ? *slot : -1;
        }
        for (std::uint32_t slot = Hash(key) & _tableMask;; slot = (slot + 1) & _tableMask) {
            const Slot& probe = _table[slot];
            if (probe.Cell < 0 || probe.Coord == key) {
                return probe.Cell;
            }
        }
    }
    std::int32_t FindOrAddCell(const Key& key);
    void FreeCell(std::int32_t cell);
    void EraseFromTable(const Key& key, std::int32_t cell);
    void GrowTable();
    // Widens the window to hold `key`; false when the window would grow too large for the cells it holds.
    bool GrowWindow(const Key& key);
    void FillWindow();
    std::uint32_t TakeBlock(std::uint32_t sizeClass);
    void GiveBlock(std::uint32_t block, std::uint32_t sizeClass);
    void Link(std::uint32_t item, ItemState& state);
    void Unlink(std::uint32_t item, ItemState& state);
    void RecomputeBounds();
    void ReserveFor(std::size_t items);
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
    void VisitCell(std::int32_t cell, const Aabb& box, Visit& visit)
    {
        const Cell& owner = _cells[static_cast<std::size_t>(cell)];
        const Member* members = _slots.data() + owner.Block;
        if (_boundsInCells) {
            for (std::uint32_t i = 0; i < owner.Count; ++i) {
                if (members[i].Box.Overlaps(box) && Fresh(members[i].Item)) {
                    visit(members[i].Item);
                }
            }
            return;
        }
        for (std::uint32_t i = 0; i < owner.Count; ++i) {
            const std::uint32_t item = members[i].Item;
            if (_items[item].Box.Overlaps(box) && Fresh(item)) {
                visit(item);
            }
        }
    }
    Member* FindMember(std::int32_t cell, std::uint32_t item);
};

template <typename Visit>
void UniformGrid::Query(const Aabb& box, Visit&& visit)
{
    NextStamp();
    for (std::uint32_t item : _large) {
        if (_items[item].Box.Overlaps(box) && Fresh(item)) {
            visit(item);
        }
    }
    if (Empty()) {
        return;
    }
    const Key lo = Highest(CellOf(box.Min), _lo);
    const Key hi = Lowest(CellOf(box.Max), _hi);
    if (hi.x < lo.x || hi.y < lo.y || hi.z < lo.z) {
        return;
    }
    const std::int64_t span = static_cast<std::int64_t>(hi.x - lo.x + 1) * (hi.y - lo.y + 1) * (hi.z - lo.z + 1);
    if (span > static_cast<std::int64_t>(_liveCells)) {
        // A box wider than the occupied cells: walking the cells themselves is cheaper.
        for (std::size_t c = 0; c < _cells.size(); ++c) {
            const Cell& cell = _cells[c];
            if (cell.Count > 0 && glm::all(glm::greaterThanEqual(cell.Coord, lo)) &&
                glm::all(glm::lessThanEqual(cell.Coord, hi))) {
                VisitCell(static_cast<std::int32_t>(c), box, visit);
            }
        }
        return;
    }
    for (std::int32_t x = lo.x; x <= hi.x; ++x) {
        for (std::int32_t y = lo.y; y <= hi.y; ++y) {
            for (std::int32_t z = lo.z; z <= hi.z; ++z) {
                const std::int32_t cell = FindCell(Key{x, y, z});
                if (cell >= 0) {
                    VisitCell(cell, box, visit);
                }
            }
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
    if (Empty()) {
        return;
    }
    // Clip the ray to the occupied cells (with a margin against rounding at their faces), so that an
    // endless ray walks a finite number of cells.
    const float margin = _cellSize * 0.5f;
    const glm::vec3 regionMin = (glm::vec3(_lo) - 0.5f) * _cellSize - margin;
    const glm::vec3 regionMax = (glm::vec3(_hi) + 0.5f) * _cellSize + margin;
    float tEnter = 0.0f;
    float tExit = best;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(direction[i]) < 1e-12f) {
            if (origin[i] < regionMin[i] || origin[i] > regionMax[i]) {
                return;
            }
            continue;
        }
        float t1 = (regionMin[i] - origin[i]) / direction[i];
        float t2 = (regionMax[i] - origin[i]) / direction[i];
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
    std::int32_t cell[3] = {CellCoord(start.x), CellCoord(start.y), CellCoord(start.z)};
    std::int32_t step[3];
    float tMax[3];
    float tDelta[3];
    for (int i = 0; i < 3; ++i) {
        if (direction[i] > 0.0f) {
            step[i] = 1;
            tMax[i] = tEnter + ((static_cast<float>(cell[i]) + 0.5f) * _cellSize - start[i]) / direction[i];
            tDelta[i] = _cellSize / direction[i];
        } else if (direction[i] < 0.0f) {
            step[i] = -1;
            tMax[i] = tEnter + ((static_cast<float>(cell[i]) - 0.5f) * _cellSize - start[i]) / direction[i];
            tDelta[i] = -_cellSize / direction[i];
        } else {
            step[i] = 0;
            tMax[i] = std::numeric_limits<float>::max();
            tDelta[i] = std::numeric_limits<float>::max();
        }
    }
    float cellEnter = tEnter;
    while (cellEnter <= std::min(best, tExit)) {
        const std::int32_t found = FindCell(Key{cell[0], cell[1], cell[2]});
        if (found >= 0) {
            const Cell& owner = _cells[static_cast<std::size_t>(found)];
            for (std::uint32_t i = 0; i < owner.Count; ++i) {
                const std::uint32_t item = _slots[owner.Block + i].Item;
                if (Fresh(item)) {
                    best = visit(item);
                }
            }
        }
        const int axis = tMax[0] < tMax[1] ? (tMax[0] < tMax[2] ? 0 : 2) : (tMax[1] < tMax[2] ? 1 : 2);
        cellEnter = tMax[axis];
        cell[axis] += step[axis];
        tMax[axis] += tDelta[axis];
    }
}

} // namespace Engine::Physics
