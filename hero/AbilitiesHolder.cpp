/*
 * Turns the abilities JSON into a list of typed ability configurations and keeps one parsed copy
 * per world. Of parses on the first request and hands out the stored copy afterwards, while Read
 * does the parsing and picks each entry's class through the table of kinds. Lookups then search
 * that list in file order.
 */
#include "hero/AbilitiesHolder.h"

#include "hero/AbilityKinds.h"

#include "core/config/GlobalConfigStorage.h"
#include "core/config/NeighbourConfigs.h"
#include "core/config/RecordKinds.h"
#include "core/services/SharedData.h"

#include <stdexcept>

namespace Orv::Hero {

namespace {

const Core::RecordKinds<IAbility>& Kinds()
{
    // Built once, on the first call, and shared by every later read; a new kind must be added here
    // before a file can name it.
    static const auto kinds = [] {
        Core::RecordKinds<IAbility> k("IAbility");
        k.Add<BurstingFlareAbility>("BurstingFlareAbility");
        k.Add<CruelTrackerAbility>("CruelTrackerAbility");
        k.Add<DexterousShotAbility>("DexterousShotAbility");
        k.Add<EmptyAbility>("EmptyAbility");
        k.Add<SpiralTrackerAbility>("SpiralTrackerAbility");
        return k;
    }();
    return kinds;
}

// The world's copy of the holder, made on first use.
struct HolderResource {
    std::shared_ptr<const AbilitiesHolder> Holder;
};

} // namespace

AbilitiesHolder AbilitiesHolder::Read(const nlohmann::json& json, const std::string& file)
{
    // The abilities file names no other asset: a reference is an error.
    Core::ConfigJsonContext context([](const std::string& address) -> nlohmann::json {
        throw std::runtime_error("the abilities configuration refers to another asset: " + address);
    });
    const Core::JsonValue root{json, context, file, ""};
    Core::JsonObject object(root);
    AbilitiesHolder holder;
    object.Field("_abilityResourceId", holder._abilityResourceId);
    // The list is read by hand below, so it is declared here to keep Done from rejecting it as an
    // unknown member.
    object.Allow("_abilities");
    object.Done();
    // A missing or null list is accepted and leaves the holder without abilities.
    if (auto list = json.find("_abilities"); list != json.end() && !list->is_null()) {
        const Core::JsonValue value{*list, context, file, "._abilities"};
        if (!list->is_array()) {
            value.Fail("expected an array, got " + value.TypeName());
        }
        // The index goes into the path, so an error in the third entry points at "._abilities[2]".
        for (std::size_t i = 0; i < list->size(); ++i) {
            holder._abilities.push_back(
                Kinds().ReadJson(Core::JsonValue{(*list)[i], context, file, "._abilities[" + std::to_string(i) + "]"}));
        }
    }
    return holder;
}

const AbilitiesHolder& AbilitiesHolder::Of(Engine::Ecs::World* world, const Core::SharedData& sharedData)
{
    auto& resource = world->GetResource<HolderResource>();
    if (!resource.Holder) {
        const auto* storage = sharedData.GlobalConfigStorage;
        if (storage == nullptr || !storage->AbilitiesHolderConfig) {
            // Without a configuration the world gets an empty holder, for which GetConfig returns
            // null for any id.
            resource.Holder = std::make_shared<AbilitiesHolder>();
        } else {
            // If Read throws, nothing is stored, and the next call parses again.
            resource.Holder = std::make_shared<AbilitiesHolder>(
                Read(storage->AbilitiesHolderConfig->Json, "Configs/AbilitiesHolderConfig"));
        }
    }
    return *resource.Holder;
}

const IAbility* AbilitiesHolder::GetConfig(std::string_view abilityId) const
{
    for (const auto& ability : _abilities) {
        if (ability && ability->Id() == abilityId) {
            return ability.get();
        }
    }
    return nullptr;
}

std::vector<std::string> AbilitiesHolder::GetSprites() const
{
    std::vector<std::string> sprites;
    sprites.reserve(_abilities.size());
    for (const auto& ability : _abilities) {
        // A null entry yields an empty string, so that index i here still matches index i of the
        // abilities.
        sprites.push_back(ability ? ability->Icon() : std::string());
    }
    return sprites;
}

} // namespace Orv::Hero
