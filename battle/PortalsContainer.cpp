/*
 * Lists the portals' fields for serialization and finds a portal by its id with a linear scan.
 */
#include "battle/PortalsContainer.h"

#include "battle/PortalView.h"
#include "engine/serialize/FieldVisitor.h"

namespace Orv::Battle {

void PortalData::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor("PortalId", PortalId);
    visitor("PortalView", View);
    visitor("PathId", PathId);
    visitor("VisibilityConditions", VisibilityConditions);
}

const PortalData* PortalsContainer::Find(const std::string& portalId) const
{
    for (const auto& data : Datas) {
        if (data.PortalId == portalId) {
            // Points into Datas, so it is valid only until that vector changes. With duplicate ids
            // the first in authoring order wins.
            return &data;
        }
    }
    return nullptr;
}

void PortalsContainer::Fields(Engine::Serialize::FieldVisitor& visitor) { visitor("Datas", Datas); }

} // namespace Orv::Battle
