/*
 * Turns a relative path into a file under the root and reads it whole, answering with nothing when
 * either step fails.
 */
#include "core/config/IBuiltInResources.h"

#include "engine/assets/AssetLoadException.h"
#include "engine/assets/AssetPaths.h"
#include "engine/assets/AssetSource.h"

namespace Orv::Core {

std::optional<std::vector<std::uint8_t>> FileBuiltInResources::LoadBytes(std::string_view path) const
{
    const auto file = Engine::Assets::AssetPaths::FileIn(_root, path);
    if (!file) {
        return std::nullopt;
    }
    // An unreadable file gives the same result as an absent one, so callers handle one case.
    try {
        return Engine::Assets::AssetSource{std::string(path), *file}.ReadBytes();
    } catch (const Engine::Assets::AssetLoadException&) {
        return std::nullopt;
    }
}

} // namespace Orv::Core
