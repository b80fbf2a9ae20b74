/*
 * Files items under the cells their bounds span and keeps that up to date one item at a time.
 * Place turns a box into a range of cells, has Unlink take the item out of its old range and Link
 * put it into the new one, and these make or free cells through FindOrAddCell and FreeCell.
 * Members live in pooled blocks of one array, and a cell's Count of zero is what marks it free.
 * FillWindow, GrowTable and RecomputeBounds rebuild the lookup and the bounds from the cells by
 * that mark alone, so it has to be right before any of them runs.
 */
#include "engine/physics/UniformGrid.h"

#include <algorithm>

namespace Engine::Physics {

// A size that is zero, negative or NaN becomes 4. The inverse is taken from the stored size, not
// the argument, which works because _cellSize is declared, and so initialised, first.
UniformGrid::UniformGrid(float cellSize, int maxCellsPerItem, bool boundsInCells)
    : _cellSize(cellSize > 0.0f ? cellSize : 4.0f), _inverseCell(1.0f / _cellSize),
      _maxCellsPerItem(std::max(1, maxCellsPerItem)), _boundsInCells(boundsInCells)
{
}

void UniformGrid::SetCellSize(float cellSize)
{
    if (!(cellSize > 0.0f) || cellSize == _cellSize) {
        return;
    }
    _cellSize = cellSize;
    _inverseCell = 1.0f / cellSize;
    // Every item's cells change: take them all out, then put them back.
    for (std::uint32_t item = 0; item < _items.size(); ++item) {
        if (_items[item].Placed) {
            Unlink(item, _items[item]);
        }
    }
    // An empty range makes Link start the bounds from the first item it puts back; otherwise it
    // would widen bounds counted in cells of the old size.
    _lo = Key{0};
    _hi = Key{-1};
    _cellsFreedSinceBounds = 0;
    // Every cell is free now: the window starts again around the new cells instead of growing over both.
    _windowed = true;
    _windowLo = Key{0};
    _windowDim = Key{0};
    _window.clear();
    for (std::uint32_t item = 0; item < _items.size(); ++item) {
        if (_items[item].Placed) {
            // Place must see the item as new: with Placed still set it could find the same cell
            // range and return without linking it. The count drops here because Place raises it
            // again.
            _items[item].Placed = false;
            --_placedItems;
            Place(item, _items[item].Box);
        }
    }
}

void UniformGrid::Clear()
{
    _items.clear();
    _slots.clear();
    _freeBlocks.clear();
    _cells.clear();
    _freeCells.clear();
    _liveCells = 0;
    _entries = 0;
    _squares = 0;
    _placedItems = 0;
    std::fill(_table.begin(), _table.end(), Slot{});
    _windowed = true;
    _windowLo = Key{0};
    _windowDim = Key{0};
    _window.clear();
    _large.clear();
    _lo = Key{0};
    _hi = Key{-1};
    _cellsFreedSinceBounds = 0;
}

// Starts a new round of visits: an item counts as seen when its stamp equals the current one. Zero
// is kept for items not yet visited, so when the counter wraps, old stamps are wiped and it
// restarts at 1; a leftover stamp could otherwise hide an item.
std::uint32_t UniformGrid::NextStamp()
{
    if (++_queryStamp == 0) {
        std::fill(_stamp.begin(), _stamp.end(), 0u);
        _queryStamp = 1;
    }
    return _queryStamp;
}

void UniformGrid::Place(std::uint32_t item, const Aabb& box)
{
    if (item >= _items.size()) {
        _items.resize(item + 1);
        _stamp.resize(item + 1, 0u);
    }
    ItemState& state = _items[item];
    // With cells of size 4, a box from x = 1 to x = 3 gives 0.75 and 1.25 after scaling and adding
    // a half, so it spans cells 0 and 1.
    const Key lo = CellOf(box.Min);
    const Key hi = CellOf(box.Max);
    state.Box = box;
    if (state.Placed && lo == state.Lo && hi == state.Hi) {
        // Same cells: only the bounds kept beside the item change.
        if (state.LargeIndex < 0 && _boundsInCells) {
            for (std::int32_t x = lo.x; x <= hi.x; ++x) {
                for (std::int32_t y = lo.y; y <= hi.y; ++y) {
                    for (std::int32_t z = lo.z; z <= hi.z; ++z) {
                        if (Member* member = FindMember(FindCell(Key{x, y, z}), item)) {
                            member->Box = box;
                        }
                    }
                }
            }
        }
        return;
    }
    if (state.Placed) {
        // Unlink walks the old Lo and Hi, so it has to run before they are overwritten below.
        Unlink(item, state);
    } else {
        ++_placedItems;
    }
    state.Placed = true;
    state.Lo = lo;
    state.Hi = hi;
    Link(item, state);
}

void UniformGrid::Remove(std::uint32_t item)
{
    if (!Contains(item)) {
        return;
    }
    Unlink(item, _items[item]);
    _items[item].Placed = false;
    --_placedItems;
}

void UniformGrid::ReserveFor(std::size_t items)
{
    // Room for a few cells an item ahead of need: items that wander into fresh cells in a scene of a
    // steady size then take cells and blocks that are there already instead of growing the pools now
    // and then (a copied grid starts with no spare room at all).
    if (_cells.capacity() < items * 2) {
        _cells.reserve(items * 4);
        _freeCells.reserve(items * 4);
    }
    if (_slots.capacity() < items * 2 * SmallestBlock) {
        _slots.reserve(items * 4 * SmallestBlock);
    }
}

// Scans the cell's block for the item; null when the cell is -1 or does not hold it. The pointer
// goes stale as soon as _slots grows.
UniformGrid::Member* UniformGrid::FindMember(std::int32_t cell, std::uint32_t item)
{
    if (cell < 0) {
        return nullptr;
    }
    const Cell& owner = _cells[static_cast<std::size_t>(cell)];
    Member* members = _slots.data() + owner.Block;
    for (std::uint32_t i = 0; i < owner.Count; ++i) {
        if (members[i].Item == item) {
            return &members[i];
        }
    }
    return nullptr;
}

// Returns the start of a block of 4 << sizeClass members, so class 2 holds 16. The last block
// freed in that class is used first, and only an empty list grows _slots. That can move the array,
// so callers keep indices across this call, not pointers.
std::uint32_t UniformGrid::TakeBlock(std::uint32_t sizeClass)
{
    if (sizeClass >= _freeBlocks.size()) {
        _freeBlocks.resize(sizeClass + 1, NoBlock);
    }
    const std::uint32_t block = _freeBlocks[sizeClass];
    if (block != NoBlock) {
        _freeBlocks[sizeClass] = _slots[block].Item;
        return block;
    }
    const auto at = static_cast<std::uint32_t>(_slots.size());
    _slots.resize(_slots.size() + (SmallestBlock << sizeClass));
    return at;
}

// The first member's Item becomes the link to the next free block, so anything still needed from
// the block must be copied out before this call.
void UniformGrid::GiveBlock(std::uint32_t block, std::uint32_t sizeClass)
{
    _slots[block].Item = _freeBlocks[sizeClass];
    _freeBlocks[sizeClass] = block;
}

void UniformGrid::Link(std::uint32_t item, ItemState& state)
{
    const std::int64_t span = static_cast<std::int64_t>(state.Hi.x - state.Lo.x + 1) * (state.Hi.y - state.Lo.y + 1) *
                              (state.Hi.z - state.Lo.z + 1);
    // With a limit of 64, an item of 4 by 4 by 4 cells is filed in cells while one of 5 by 4 by 4,
    // 80 cells, goes to _large. Large items leave the cell bounds alone, since queries visit them
    // separately.
    if (span > _maxCellsPerItem) {
        state.LargeIndex = static_cast<std::int32_t>(_large.size());
        _large.push_back(item);
        return;
    }
    ReserveFor(_placedItems);
    if (Empty()) {
        _lo = state.Lo;
        _hi = state.Hi;
    } else {
        _lo = Lowest(_lo, state.Lo);
        _hi = Highest(_hi, state.Hi);
    }
    for (std::int32_t x = state.Lo.x; x <= state.Hi.x; ++x) {
        for (std::int32_t y = state.Lo.y; y <= state.Hi.y; ++y) {
            for (std::int32_t z = state.Lo.z; z <= state.Hi.z; ++z) {
                Cell& cell = _cells[static_cast<std::size_t>(FindOrAddCell(Key{x, y, z}))];
                if (cell.Count == (SmallestBlock << cell.SizeClass)) {
                    // The fifth member of a four-member block moves the cell to one of eight.
                    // Iterators are taken after TakeBlock because it may reallocate _slots; the
                    // reference to the cell stays valid, as _cells is not touched.
                    const std::uint32_t wider = TakeBlock(cell.SizeClass + 1);
                    std::copy_n(_slots.begin() + cell.Block, cell.Count, _slots.begin() + wider);
                    GiveBlock(cell.Block, cell.SizeClass);
                    cell.Block = wider;
                    ++cell.SizeClass;
                }
                // Going from n to n + 1 members raises the square by 2n + 1: from 3 to 4 it goes
                // from 9 to 16, which is 7. This uses the count before it is raised.
                _squares += 2 * std::uint64_t{cell.Count} + 1;
                ++_entries;
                _slots[cell.Block + cell.Count++] = Member{state.Box, item};
            }
        }
    }
}

void UniformGrid::Unlink(std::uint32_t item, ItemState& state)
{
    // The last large item fills the gap and learns its new position. When the item is itself the
    // last, it is written over itself, so its own index is set to -1 only at the end.
    if (state.LargeIndex >= 0) {
        const auto at = static_cast<std::size_t>(state.LargeIndex);
        const std::uint32_t moved = _large.back();
        _large[at] = moved;
        _items[moved].LargeIndex = state.LargeIndex;
        _large.pop_back();
        state.LargeIndex = -1;
        return;
    }
    for (std::int32_t x = state.Lo.x; x <= state.Hi.x; ++x) {
        for (std::int32_t y = state.Lo.y; y <= state.Hi.y; ++y) {
            for (std::int32_t z = state.Lo.z; z <= state.Hi.z; ++z) {
                const std::int32_t index = FindCell(Key{x, y, z});
                if (index < 0) {
                    continue;
                }
                Cell& cell = _cells[static_cast<std::size_t>(index)];
                Member* items = _slots.data() + cell.Block;
                for (std::uint32_t i = 0; i < cell.Count; ++i) {
                    if (items[i].Item == item) {
                        // Keep the rest in the order they came, so that walks stay the same from run to run.
                        std::copy(items + i + 1, items + cell.Count, items + i);
                        --cell.Count;
                        --_entries;
                        // Count is already lowered here, so 2n + 1 takes off exactly what Link
                        // added: from 4 to 3 members it is 7.
                        _squares -= 2 * std::uint64_t{cell.Count} + 1;
                        break;
                    }
                }
                if (cell.Count == 0) {
                    FreeCell(index);
                }
            }
        }
    }
    // Freed cells do not shrink the bounds at once. With 100 live cells the full scan waits for
    // the 165th freed cell, which spreads its cost over many removals.
    if (_cellsFreedSinceBounds > _liveCells + 64) {
        RecomputeBounds();
    }
}

// Returns the cell at the key, making it if needed. A new cell comes back with Count 0, which
// reads as free, so the caller must add a member before anything rebuilds the window or the table.
std::int32_t UniformGrid::FindOrAddCell(const Key& key)
{
    if (_windowed && WindowSlot(key) == nullptr && !GrowWindow(key)) {
        _windowed = false;
        _window.clear();
        _table.clear();
        GrowTable();
    }
    std::uint32_t slot = 0;
    if (_windowed) {
        if (*WindowSlot(key) >= 0) {
            return *WindowSlot(key);
        }
    } else {
        // Keeps the table at most half full, so each probe run ends at an empty slot: 256 slots
        // take 128 cells and the next one doubles them. It comes before hashing because growing
        // changes the mask.
        if ((_liveCells + 1) * 2 > _table.size()) {
            GrowTable();
        }
        slot = Hash(key) & _tableMask;
        for (;; slot = (slot + 1) & _tableMask) {
            const Slot& probe = _table[slot];
            if (probe.Cell < 0) {
                break;
            }
            if (probe.Coord == key) {
                return probe.Cell;
            }
        }
    }
    std::int32_t cell;
    if (!_freeCells.empty()) {
        cell = _freeCells.back();
        _freeCells.pop_back();
    } else {
        cell = static_cast<std::int32_t>(_cells.size());
        _cells.emplace_back();
    }
    Cell& fresh = _cells[static_cast<std::size_t>(cell)];
    fresh.Coord = key;
    fresh.Count = 0;
    fresh.SizeClass = 0;
    fresh.Block = TakeBlock(0);
    if (_windowed) {
        *WindowSlot(key) = cell;
    } else {
        _table[slot] = Slot{key, cell};
    }
    ++_liveCells;
    return cell;
}

// Expects the last member to be gone. The lookup entry is removed while Coord still holds the key,
// then the block and the cell index go back to their pools.
void UniformGrid::FreeCell(std::int32_t cell)
{
    const Key key = _cells[static_cast<std::size_t>(cell)].Coord;
    if (_windowed) {
        *WindowSlot(key) = -1;
    } else {
        EraseFromTable(key, cell);
    }
    Cell& gone = _cells[static_cast<std::size_t>(cell)];
    GiveBlock(gone.Block, gone.SizeClass);
    gone.Count = 0;
    _freeCells.push_back(cell);
    --_liveCells;
    ++_cellsFreedSinceBounds;
}

void UniformGrid::EraseFromTable(const Key& key, std::int32_t cell)
{
    // The cell must be in the table, as this search has no other way to stop.
    std::uint32_t hole = Hash(key) & _tableMask;
    while (_table[hole].Cell != cell) {
        hole = (hole + 1) & _tableMask;
    }
    // Backward-shift deletion: move later members of the probe run into the hole when their home slot
    // does not lie between the hole and where they sit.
    for (std::uint32_t next = (hole + 1) & _tableMask;; next = (next + 1) & _tableMask) {
        const Slot moved = _table[next];
        if (moved.Cell < 0) {
            break;
        }
        const std::uint32_t home = Hash(moved.Coord) & _tableMask;
        // The second form handles runs that wrap past the table's end. With the hole at 5 and an
        // entry at 7, home 6 stays and home 5 moves; with the hole at 254 and an entry at 1 in a
        // table of 256, home 255 stays and home 253 moves.
        const bool stays = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
        if (!stays) {
            _table[hole] = moved;
            hole = next;
        }
    }
    _table[hole] = Slot{};
}

bool UniformGrid::GrowWindow(const Key& key)
{
    Key lo = key;
    Key hi = key;
    if (_windowDim.x > 0) {
        lo = Lowest(lo, _windowLo);
        hi = Highest(hi, _windowLo + _windowDim - 1);
    }
    // Leave room on the sides that grew, so that a region that keeps growing is rarely copied.
    const Key extent = hi - lo + 1;
    // A first key gets 2 cells on both sides, a window 5 wide. If a key then lands one past the
    // upper side, the extent is 6 and that side alone gains 3 more, giving 9.
    const Key room = extent / 4 + 2;
    const Key oldLo = _windowDim.x > 0 ? _windowLo : key;
    const Key oldHi = _windowDim.x > 0 ? _windowLo + _windowDim - 1 : key;
    for (int i = 0; i < 3; ++i) {
        if (key[i] < oldLo[i] || _windowDim.x == 0) {
            lo[i] -= room[i];
        }
        if (key[i] > oldHi[i] || _windowDim.x == 0) {
            hi[i] += room[i];
        }
    }
    const glm::i64vec3 dim = glm::i64vec3(hi) - glm::i64vec3(lo) + std::int64_t{1};
    const std::int64_t cells = dim.x * dim.y * dim.z;
    // Allows 65536 window entries, or 16 for each live cell once there are over 4096. Refusing
    // leaves the old window as it was, and FindOrAddCell then turns to the table.
    const auto limit = static_cast<std::int64_t>(std::max<std::size_t>(std::size_t{1} << 16, _liveCells * 16));
    if (cells > limit) {
        return false;
    }
    _windowLo = lo;
    _windowDim = Key(dim);
    FillWindow();
    return true;
}

// Every occupied cell must lie inside the window set beforehand, because the slot is written
// without a null test.
void UniformGrid::FillWindow()
{
    _window.assign(static_cast<std::size_t>(_windowDim.x) * static_cast<std::size_t>(_windowDim.y) *
                       static_cast<std::size_t>(_windowDim.z),
                   -1);
    for (std::size_t c = 0; c < _cells.size(); ++c) {
        if (_cells[c].Count > 0) {
            *WindowSlot(_cells[c].Coord) = static_cast<std::int32_t>(c);
        }
    }
}

void UniformGrid::GrowTable()
{
    std::size_t size = std::max<std::size_t>(_table.size() * 2, 256);
    // Matters when leaving the window with many cells: 1000 live cells take the size from 256 up
    // to 2048. Sizes stay powers of two, which the mask depends on.
    while ((_liveCells + 1) * 2 > size) {
        size *= 2;
    }
    _table.assign(size, Slot{});
    _tableMask = static_cast<std::uint32_t>(size - 1);
    for (std::size_t c = 0; c < _cells.size(); ++c) {
        if (_cells[c].Count == 0) {
            continue;
        }
        std::uint32_t slot = Hash(_cells[c].Coord) & _tableMask;
        while (_table[slot].Cell >= 0) {
            slot = (slot + 1) & _tableMask;
        }
        _table[slot] = Slot{_cells[c].Coord, static_cast<std::int32_t>(c)};
    }
}

void UniformGrid::RecomputeBounds()
{
    // If no cell is occupied this empty range stays, and Empty() reports it.
    _lo = Key{0};
    _hi = Key{-1};
    bool first = true;
    for (const Cell& cell : _cells) {
        if (cell.Count == 0) {
            continue;
        }
        if (first) {
            _lo = _hi = cell.Coord;
            first = false;
        } else {
            _lo = Lowest(_lo, cell.Coord);
            _hi = Highest(_hi, cell.Coord);
        }
    }
    _cellsFreedSinceBounds = 0;
    // Back to the window once the occupied region is compact again.
    if (!_windowed && !first) {
        const glm::i64vec3 dim = glm::i64vec3(_hi) - glm::i64vec3(_lo) + std::int64_t{1};
        if (dim.x * dim.y * dim.z <= static_cast<std::int64_t>(std::max<std::size_t>(std::size_t{1} << 16, _liveCells * 16))) {
            // This window fits the cells exactly, without spare room; GrowWindow adds some at the
            // first key outside. The table keeps stale entries, which are not read while windowed
            // and are cleared before it is used again.
            _windowed = true;
            _windowLo = _lo;
            _windowDim = Key(dim);
            FillWindow();
        }
    }
}

} // namespace Engine::Physics
