#pragma once

#include "engine/assets/AssetLoaders.h"
#include "engine/assets/AssetTypes.h"

#include <memory>
#include <string>
#include <string_view>

namespace Engine::Assets {

// Built-in resources by name: "BuildSettings" is assets/Resources/BuildSettings.json,
// "Configs/enemies" assets/Resources/Configs/enemies.txt. Loaded at once, on the calling thread.
class Resources {
public:
    template <typename T>
    struct Result {
        std::shared_ptr<T> Asset;
        std::string Error;
        bool Ok() const { return Asset != nullptr; }
    };

    template <typename T>
    static Result<T> Load(std::string_view name)
    {
        auto loaded = LoadUntyped(name, typeid(T));
        return Result<T>{std::static_pointer_cast<T>(loaded.Asset), std::move(loaded.Error)};
    }
    static Result<TextAsset> LoadText(std::string_view name) { return Load<TextAsset>(name); }
    static Result<BinaryAsset> LoadBytes(std::string_view name) { return Load<BinaryAsset>(name); }
    // The address of a resource name.
    static std::string AddressOf(std::string_view name);

private:
    static Result<void> LoadUntyped(std::string_view name, std::type_index type);
};

} // namespace Engine::Assets
