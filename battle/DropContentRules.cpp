/*
 * Collects faults in the drop configuration and in the particle templates of rewarded resources as
 * text lines rather than exceptions, so one pass can report several together. CheckDropContent
 * drives the pass: the pile table first, then CheckMagnet, then CheckParticles for each distinct
 * reward whose view is found. The helpers append to the one list it owns, and an empty list means
 * that none of these checks failed.
 */
#include "battle/DropContentRules.h"

#include "battle/DropView.h"

#include <fmt/format.h>

#include <algorithm>

namespace Orv::Battle {

namespace {

// Zero is a fault here as much as a negative range. A curve is judged only by having a key; its
// values are not looked at.
void CheckMagnet(const Orv::Core::ResourceDropConfig& drops, std::vector<std::string>& faults)
{
    if (drops.MagnetRange() <= 0.0f) {
        faults.push_back(fmt::format("drops: the magnet's range is {}, so no pile ever reaches the hero", drops.MagnetRange()));
    }
    if (drops.MagnetAllRange() <= 0.0f) {
        faults.push_back(fmt::format("drops: the widened magnet's range is {}", drops.MagnetAllRange()));
    }
    if (drops.MagnetGravityCurve().Keys.empty()) {
        faults.push_back("drops: the magnet has no pull curve");
    }
    if (drops.MagnetAllGravityCurve().Keys.empty()) {
        faults.push_back("drops: the widened magnet has no pull curve");
    }
}

// Only a missing particle system ends the check early, since the remaining tests read from it;
// otherwise one template can earn several lines.
void CheckParticles(const std::string& address, const DropView& view, std::vector<std::string>& faults)
{
    const Engine::Anim::ParticleSystem* system = view.ParticleSystem();
    if (system == nullptr) {
        faults.push_back(fmt::format("drop view '{}': no particle system", address));
        return;
    }
    if (&system->GetGameObject() != &view.GetGameObject()) {
        faults.push_back(fmt::format("drop view '{}': the particle system is not on the view's object, where its "
                                     "collected particles are reported",
                                     address));
    }
    // The minimum is compared because the shortest-lived particle decides: with lifetimes from 60
    // to 100000 s, the 60 is below 86400 and the view is reported.
    if (system->StartLifetimeMin < PileParticleMinLifetime) {
        faults.push_back(fmt::format("drop view '{}': particles live {} s, so a pile the hero reaches later loses them "
                                     "(at least {} s)",
                                     address, system->StartLifetimeMin, PileParticleMinLifetime));
    }
    if (system->Looping || system->RateOverTime > 0.0f) {
        faults.push_back(fmt::format("drop view '{}': the particles are emitted beyond the pile's burst (looping or "
                                     "emission over time), so a pile gives more than its amount",
                                     address));
    }
    if (!system->TriggerEnabled) {
        faults.push_back(fmt::format("drop view '{}': the trigger module is off, so no particle is ever collected", address));
    }
}

} // namespace

std::vector<std::string> CheckDropContent(const DropContent& content)
{
    std::vector<std::string> faults;
    // The later checks dereference both configurations, so without either one this single line is
    // the whole result.
    if (content.Drops == nullptr || content.Resources == nullptr) {
        faults.emplace_back("drops: the drop or the resources configuration is missing");
        return faults;
    }
    const auto& drops = *content.Drops;
    if (drops.GetPileData(1) == nullptr) {
        faults.emplace_back("drops: the pile table is empty, so no reward can be dropped");
    }
    // Every entry may serve some amount: the first covering it, else the last.
    for (const auto& entry : drops.ResourcePiles()) {
        if (entry.Divider <= 0) {
            faults.push_back(fmt::format("drops: the pile entry up to {} has a divider of {}", entry.MaxAmount, entry.Divider));
        }
    }
    CheckMagnet(drops, faults);

    // A resource named by several rewards is checked once, so its faults are not listed again for
    // each of them.
    std::vector<std::string> checked;
    for (const std::string& id : content.RewardedResources) {
        if (std::find(checked.begin(), checked.end(), id) != checked.end()) {
            continue;
        }
        checked.push_back(id);
        const Orv::Core::ResourceData* data = content.Resources->GetData(id);
        if (data == nullptr) {
            faults.push_back(fmt::format("reward '{}': no such resource", id));
            continue;
        }
        // An empty address or an unset FindView yields null without a call; calling an empty
        // std::function would throw.
        const DropView* view = data->DropView.empty() || !content.FindView ? nullptr : content.FindView(data->DropView);
        if (view == nullptr) {
            faults.push_back(fmt::format("reward '{}' has no drop view{}", id,
                                         data->DropView.empty() ? "" : fmt::format(" ('{}' is not one)", data->DropView)));
            continue;
        }
        CheckParticles(data->DropView, *view, faults);
    }
    return faults;
}

} // namespace Orv::Battle
