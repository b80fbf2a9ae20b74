/*
 * Keeps one process-wide table of layer names, indexed by layer number, and answers lookups in
 * both directions from it. Define checks new names through NameToLayer, so no two layers share a
 * name.
 */
#include "engine/scene/Layers.h"

#include <array>

namespace Engine::Scene {

namespace {
std::array<std::string, Layers::Count>& Names()
{
    // Built on the first call, so static initialisers elsewhere can use it; slots not named here
    // stay empty.
    static std::array<std::string, Layers::Count> names = [] {
        std::array<std::string, Layers::Count> n{};
        n[Layers::Default] = "Default";
        n[Layers::TransparentFX] = "TransparentFX";
        n[Layers::IgnoreRaycast] = "Ignore Raycast";
        n[Layers::Water] = "Water";
        n[Layers::UI] = "UI";
        return n;
    }();
    return names;
}
} // namespace

int Layers::NameToLayer(std::string_view name)
{
    // Unnamed slots hold empty strings, so an empty query would match one of them, at first layer
    // 3.
    if (name.empty()) {
        return -1;
    }
    const auto& names = Names();
    for (int i = 0; i < Count; ++i) {
        if (names[static_cast<std::size_t>(i)] == name) {
            return i;
        }
    }
    return -1;
}

std::string Layers::LayerToName(int layer)
{
    if (layer < 0 || layer >= Count) {
        return {};
    }
    return Names()[static_cast<std::size_t>(layer)];
}

bool Layers::Define(int layer, std::string_view name)
{
    if (layer < 0 || layer >= Count || name.empty()) {
        return false;
    }
    const int existing = NameToLayer(name);
    // Defining a layer again under its own name succeeds.
    if (existing >= 0 && existing != layer) {
        return false;
    }
    Names()[static_cast<std::size_t>(layer)] = std::string(name);
    return true;
}

unsigned Layers::GetMask(std::initializer_list<std::string_view> names)
{
    unsigned mask = 0;
    for (auto name : names) {
        const int layer = NameToLayer(name);
        if (layer >= 0) {
            // UI alone gives 1 << 5 = 32; the unsigned operand keeps layer 31 in range.
            mask |= 1u << static_cast<unsigned>(layer);
        }
    }
    return mask;
}

} // namespace Engine::Scene
