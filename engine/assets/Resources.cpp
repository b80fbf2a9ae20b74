/*
 * Turns a resource name into an address under Resources/, picks the loader by the requested type
 * and loads at once. Failures come back as text in the result.
 */
#include "engine/assets/Resources.h"

#include "engine/assets/AssetPaths.h"
#include "engine/serialize/TypeRegistry.h"

#include <fmt/format.h>

namespace Engine::Assets {

std::string Resources::AddressOf(std::string_view name)
{
    // "/Configs/enemies" and "Resources/Configs/enemies" both become "Resources/Configs/enemies".
    while (!name.empty() && name.front() == '/') {
        name.remove_prefix(1);
    }
    if (name.starts_with("Resources/")) {
        name.remove_prefix(std::string_view("Resources/").size());
    }
    return "Resources/" + std::string(name);
}

Resources::Result<void> Resources::LoadUntyped(std::string_view name, std::type_index type)
{
    const std::string address = AddressOf(name);
    const LoaderInfo* loader = AssetLoaders::Find(type);
    if (loader == nullptr) {
        return {nullptr, fmt::format("{}: no loader for {}", address, Engine::Serialize::TypeRegistry::DisplayName(type))};
    }
    // The extensions come from the loader, so one name can resolve to different files for
    // different types.
    const auto file = AssetPaths::Resolve(address, loader->Extensions);
    if (!file) {
        return {nullptr, fmt::format("No built-in resource named {}", name)};
    }
    try {
        // The type is erased here; Load<T>() casts the pointer back, which needs the loader found
        // for T to produce a T.
        return {loader->Load(AssetSource{address, *file}), {}};
    } catch (const std::exception& error) {
        return {nullptr, error.what()};
    }
}

} // namespace Engine::Assets
