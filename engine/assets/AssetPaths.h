#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Assets {

// Where addresses live: assets/ mirrors them ("UI/Screens/BattleScreen" is
// assets/UI/Screens/BattleScreen.json, "Sprites/Coin" assets/Sprites/Coin.png).
class AssetPaths {
public:
    // The content root; the build's assets/ folder unless set (tests point it at fixtures).
    static const std::filesystem::path& Root();
    static void SetRoot(std::filesystem::path root);
    static void ResetRoot();

    // The file of an address: the address itself when it names a file, else the address with the first
    // of `extensions` that exists, else any file whose name without extension is the address's last
    // segment. Empty for an address outside the root or with no file.
    static std::optional<std::filesystem::path> Resolve(std::string_view address,
                                                        const std::vector<std::string>& extensions = {});
    // True when the address has a file or names a built-in asset (the renderer's primitive meshes).
    [[nodiscard]] static bool Exists(std::string_view address) { return IsBuiltIn(address) || Resolve(address).has_value(); }
    // Built-in assets have an address but no file; the module that serves them declares them.
    static void AddBuiltIn(std::string address);
    [[nodiscard]] static bool IsBuiltIn(std::string_view address);
    // The address of a file under the root: its relative path without extension, '/'-separated.
    static std::string AddressOf(const std::filesystem::path& file);
    // The file a relative path names exactly under `folder` (no extension is added, no other file stands
    // in); empty when the path could leave the folder or names no file. For stores with a folder of their
    // own, such as the built-in resources.
    static std::optional<std::filesystem::path> FileIn(const std::filesystem::path& folder, std::string_view path);
};

} // namespace Engine::Assets
