#pragma once

#include "hero/IAbility.h"

#include "core/config/ConfigJson.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Orv::Core {
struct AbilitiesHolderConfig;
struct SharedData;
}

namespace Orv::Hero {

// The hero's abilities as the ability model reads them from the configuration's abilities file: the resource
// spent on upgrades and one configuration per ability, each of one of the five kinds named by "$type".
class AbilitiesHolder {
public:
    // Reads the file's JSON; a bad entry (unknown kind, misspelt member, value of the wrong type) throws
    // Core::ConfigError naming the file and the member.
    static AbilitiesHolder Read(const nlohmann::json& json, const std::string& file);
    // The battle world's copy, read from the configuration once per world; throws as Read does.
    static const AbilitiesHolder& Of(Engine::Ecs::World* world, const Core::SharedData& sharedData);

    const std::string& AbilityResourceId() const { return _abilityResourceId; }
    const std::vector<std::shared_ptr<IAbility>>& Abilities() const { return _abilities; }
    // The first configuration of that id (exact match), or null.
    const IAbility* GetConfig(std::string_view abilityId) const;
    // Every configuration's icon, in list order.
    std::vector<std::string> GetSprites() const;

private:
    std::string _abilityResourceId;
    std::vector<std::shared_ptr<IAbility>> _abilities;
};

} // namespace Orv::Hero
