/*
 * Reads an asset's file whole in binary mode. The text form is those bytes copied unchanged, so
 * line endings reach the caller as stored.
 */
#include "engine/assets/AssetSource.h"

#include "engine/assets/AssetLoadException.h"
#include "engine/assets/AssetPaths.h"

#include <fmt/format.h>

#include <fstream>
#include <iterator>

namespace Engine::Assets {

std::string AssetSource::ReadText() const
{
    const auto bytes = ReadBytes();
    return std::string(bytes.begin(), bytes.end());
}

std::vector<std::uint8_t> AssetSource::ReadBytes() const
{
    std::ifstream stream(File, std::ios::binary);
    if (!stream) {
        throw AssetLoadException(fmt::format("{}: the file cannot be read", Describe()));
    }
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

std::string AssetSource::Describe() const
{
    // Taken relative to the root's parent, which keeps the root folder's own name: root
    // /game/assets gives assets/Scenes/A.json.
    return File.empty() ? Address : File.lexically_relative(AssetPaths::Root().parent_path()).generic_string();
}

} // namespace Engine::Assets
