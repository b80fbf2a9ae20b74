#pragma once

#include "core/config/EntityKindMarker.h"
#include "core/config/RecordFields.h"
#include "core/config/RecordKinds.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Orv::Core {

// What a profile can be granted: a resource, a character, an outpost, a building (and the kinds other
// areas add). The profile managers apply them; here they are data.
class Content {
public:
    virtual ~Content() = default;
    std::string Id;

    virtual std::string_view KindName() const { return "Content"; }
    ORV_FIELDS(Id)

    // The JSON kinds by "$type"; other areas register their own content kinds here at start-up.
    static RecordKinds<Content>& Kinds();
};

class ResourceContent : public Content {
public:
    std::int32_t Amount = 0;
    std::string_view KindName() const override { return "ResourceContent"; }
    ORV_KIND_FIELDS(Content, Amount)
};

class CharacterContent : public Content {
public:
    std::int32_t Level = 0;
    std::string_view KindName() const override { return "CharacterContent"; }
    ORV_KIND_FIELDS(Content, Level)
};

class OutpostContent : public Content {
public:
    std::int32_t Level = 0;
    // One flag per spawn point; the outpost's state shares this very list once it is granted. Null: none.
    std::shared_ptr<std::vector<bool>> KilledEnemyPoints;
    std::string_view KindName() const override { return "OutpostContent"; }
    ORV_KIND_FIELDS(Content, Level, KilledEnemyPoints)
};

class BuildingContent : public Content {
public:
    std::shared_ptr<EntityKindMarker> Type;
    std::int32_t SpotId = 0;
    std::int32_t Level = 0;

    std::string_view KindName() const override { return "BuildingContent"; }
    ORV_KIND_FIELDS(Content, Type, SpotId, Level)
    // A copy to change and grant, so the configured content stays as authored; the marker is shared.
    std::shared_ptr<BuildingContent> Clone() const;
};

// Raises a hero ability to a level.
class AbilityContent : public Content {
public:
    std::int32_t Level = 0;
    std::string_view KindName() const override { return "AbilityContent"; }
    ORV_KIND_FIELDS(Content, Level)
};

// Picks a perk once more (its level rises by one).
class PerkContent : public Content {
public:
    std::string_view KindName() const override { return "PerkContent"; }
};

} // namespace Orv::Core
