#pragma once

// What the drop content must hold beyond its files reading, so that every reward reaches the player:
// - the pile table has entries, each with a divider above 0 (a pile is amount / divider particles);
// - the magnet has a range above 0 and a pull curve, normal and widened;
// - every rewarded resource has a drop view, a template with a DropView over a particle system on the
//   view's own object;
// - a pile's particles outlive any wait for the hero (a pile rests until the hero comes, however long the
//   level lasts: at least PileParticleMinLifetime seconds), are emitted only by the pile's own burst (no
//   looping, no emission over time) and meet the hero's volume (trigger module on).
// Returns one line per fault, naming the resource, the template or the entry.

#include "core/config/EffectsConfig.h"
#include "core/config/ResourcesConfig.h"

#include <functional>
#include <string>
#include <vector>

namespace Orv::Battle {

class DropView;

// A day of play: no level is left waiting for its hero that long.
inline constexpr float PileParticleMinLifetime = 86400.0f;

struct DropContent {
    const Orv::Core::ResourceDropConfig* Drops = nullptr;
    const Orv::Core::ResourcesConfig* Resources = nullptr;
    // Every resource id that some reward of the content names.
    std::vector<std::string> RewardedResources;
    // The DropView of the template at an address, or null when there is none or it does not build.
    std::function<const DropView*(const std::string& address)> FindView;
};

std::vector<std::string> CheckDropContent(const DropContent& content);

} // namespace Orv::Battle
