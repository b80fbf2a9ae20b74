#include "engine/physics/UniformGrid.h"

#include <algorithm>

namespace Engine::Physics {

UniformGrid::UniformGrid(float cellSize, int maxCellsPerItem)
    : _cellSize(cellSize > 0.0f ? cellSize : 4.0f), _inverseCell(1.0f / _cellSize),
      _maxCellsPerItem(std::max(1, maxCellsPerItem))
{
}

void UniformGrid::SetCellSize(float cellSize)
{
    if (cellSize > 0.0f) {
        _cellSize = cellSize;
        _inverseCell = 1.0f / cellSize;
    }
}

std::uint32_t UniformGrid::NextStamp()
{
    if (++_queryStamp == 0) {
        std::fill(_stamp.begin(), _stamp.end(), 0u);
        _queryStamp = 1;
    }
    return _queryStamp;
}

void UniformGrid::Build(const std::vector<Aabb>& bounds, const std::vector<std::uint8_t>& include)
{
    _entries.clear();
    _large.clear();
    if (_stamp.size() < bounds.size()) {
        _stamp.resize(bounds.size(), 0u);
    }
    _empty = true;
    for (std::uint32_t item = 0; item < bounds.size(); ++item) {
        if (!include[item]) {
            continue;
        }
        const Aabb& box = bounds[item];
        const std::int64_t nx = Cell(box.Max.x) - Cell(box.Min.x) + 1;
        const std::int64_t ny = Cell(box.Max.y) - Cell(box.Min.y) + 1;
        const std::int64_t nz = Cell(box.Max.z) - Cell(box.Min.z) + 1;
        if (nx * ny * nz > _maxCellsPerItem) {
            _large.push_back(item);
            continue;
        }
        if (_empty) {
            _bounds = box;
            _empty = false;
        } else {
            _bounds.Min = glm::min(_bounds.Min, box.Min);
            _bounds.Max = glm::max(_bounds.Max, box.Max);
        }
        for (std::int32_t x = Cell(box.Min.x); x <= Cell(box.Max.x); ++x) {
            for (std::int32_t y = Cell(box.Min.y); y <= Cell(box.Max.y); ++y) {
                for (std::int32_t z = Cell(box.Min.z); z <= Cell(box.Max.z); ++z) {
                    _entries.push_back(Entry{x, y, z, item});
                }
            }
        }
    }
    std::uint32_t buckets = 64;
    while (buckets < _entries.size() * 2) {
        buckets <<= 1;
    }
    _bucketMask = buckets - 1;
    _bucketStart.assign(buckets + 1, 0u);
    for (const Entry& entry : _entries) {
        ++_bucketStart[Bucket(entry.X, entry.Y, entry.Z) + 1];
    }
    for (std::uint32_t b = 0; b < buckets; ++b) {
        _bucketStart[b + 1] += _bucketStart[b];
    }
    // Counting sort into the buckets: linear, and in item order within a bucket.
    _cursor.assign(_bucketStart.begin(), _bucketStart.end() - 1);
    _sorted.resize(_entries.size());
    for (const Entry& entry : _entries) {
        _sorted[_cursor[Bucket(entry.X, entry.Y, entry.Z)]++] = entry;
    }
    _entries.swap(_sorted);
}

} // namespace Engine::Physics
