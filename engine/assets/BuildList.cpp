/*
 * Keeps the scene addresses in one process-wide state, read on first use and again when the
 * content root differs from the one it was read under. Lookups go through that check, while a
 * reload reads at once.
 */
#include "engine/assets/BuildList.h"

#include "engine/assets/AssetPaths.h"
#include "engine/assets/AssetSource.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace Engine::Assets {

namespace {

struct State {
    std::vector<std::string> scenes;
    std::filesystem::path loadedFrom;
    bool loaded = false;
};

State& S()
{
    static State state;
    return state;
}

void Load(State& state)
{
    state.scenes.clear();
    // Set before reading, so a missing or malformed file is logged once per root and not at each
    // lookup.
    state.loaded = true;
    state.loadedFrom = AssetPaths::Root();
    const auto file = AssetPaths::Resolve("Scenes/BuildList", {".json"});
    if (!file) {
        Engine::Core::Log::Warning("Scenes/BuildList: no build list; no scene has a build index");
        return;
    }
    try {
        const auto document = nlohmann::json::parse(AssetSource{"Scenes/BuildList", *file}.ReadText());
        const auto scenes = document.is_object() ? document.find("scenes") : document.end();
        if (scenes == document.end() || !scenes->is_array()) {
            throw std::runtime_error("\"scenes\" is not a list of scene addresses");
        }
        for (const auto& scene : *scenes) {
            if (!scene.is_string()) {
                throw std::runtime_error("\"scenes\" holds " + std::string(scene.type_name()) + ", not an address");
            }
            state.scenes.push_back(scene.get<std::string>());
        }
    } catch (const std::exception& error) {
        // Entries before a bad one are dropped too: ["Scenes/A", 5] leaves an empty list.
        state.scenes.clear();
        Engine::Core::Log::Error("Scenes/BuildList: {}", error.what());
    }
}

} // namespace

const std::vector<std::string>& BuildList::Scenes()
{
    State& state = S();
    if (!state.loaded || state.loadedFrom != AssetPaths::Root()) {
        Load(state);
    }
    // Refers to the shared list, so a later load changes what the caller holds.
    return state.scenes;
}

int BuildList::IndexOf(std::string_view address)
{
    const auto& scenes = Scenes();
    // With a duplicated address the first position wins.
    const auto it = std::find(scenes.begin(), scenes.end(), address);
    return it == scenes.end() ? -1 : static_cast<int>(it - scenes.begin());
}

void BuildList::Reload()
{
    Load(S());
}

} // namespace Engine::Assets
