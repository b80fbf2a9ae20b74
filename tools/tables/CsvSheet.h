#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Orv::Core {

// A sheet read from RFC 4180 CSV: the first record is the header, every later one a row keyed by its
// record number (1 for the first row after the header), in file order.
struct CsvSheet {
    std::vector<std::string> Names;
    std::vector<std::pair<int, std::vector<std::string>>> Rows;

    // Throws std::runtime_error naming the line of a malformed record (a stray or unterminated quote).
    static CsvSheet Parse(std::string_view text);
};

} // namespace Orv::Core
