#include "core/config/IBuiltInResources.h"

#include <fstream>
#include <iterator>

namespace Orv::Core {

std::optional<std::vector<std::uint8_t>> FileBuiltInResources::LoadBytes(std::string_view path) const
{
    std::filesystem::path relative{std::string(path)};
    if (path.empty() || relative.is_absolute()) {
        return std::nullopt;
    }
    for (const auto& part : relative) {
        if (part == "..") {
            return std::nullopt;
        }
    }
    std::error_code error;
    auto full = _root / relative;
    if (!std::filesystem::is_regular_file(full, error)) {
        return std::nullopt;
    }
    std::ifstream file(full, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

} // namespace Orv::Core
