#pragma once

#include <string>
#include <utility>
#include <vector>

namespace Orv::Core {

// A sheet parser of the table tools: header cells, then rows in sheet order, each aligned with the header.
// A row shorter than the header lacks its last cells (a missing cell, not an empty one).
class IParser {
public:
    using Rows = std::vector<std::pair<int, std::vector<std::string>>>;

    virtual ~IParser() = default;
    virtual bool Parse(const std::vector<std::string>& names, const Rows& rows) = 0;
    virtual void SaveToFile(const std::string& fileName) = 0;
};

} // namespace Orv::Core
