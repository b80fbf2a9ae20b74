/*
 * Registers the content kinds under their "$type" names and copies building content field by
 * field.
 */
#include "core/config/Content.h"

namespace Orv::Core {

RecordKinds<Content>& Content::Kinds()
{
    // Built on the first call and returned by reference, so kinds added later land in this same
    // registry.
    static RecordKinds<Content> kinds = [] {
        RecordKinds<Content> k("Content");
        k.Add<Content>("Content");
        k.Add<ResourceContent>("ResourceContent");
        k.Add<CharacterContent>("CharacterContent");
        k.Add<OutpostContent>("OutpostContent");
        k.Add<BuildingContent>("BuildingContent");
        k.Add<AbilityContent>("AbilityContent");
        k.Add<PerkContent>("PerkContent");
        return k;
    }();
    return kinds;
}

std::shared_ptr<BuildingContent> BuildingContent::Clone() const
{
    // A field added to BuildingContent must be copied here too.
    auto copy = std::make_shared<BuildingContent>();
    copy->Id = Id;
    copy->Type = Type;
    copy->SpotId = SpotId;
    copy->Level = Level;
    return copy;
}

} // namespace Orv::Core
