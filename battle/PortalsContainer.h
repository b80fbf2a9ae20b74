#pragma once

#include "core/config/Condition.h"
#include "engine/scene/Component.h"

#include <memory>
#include <string>
#include <vector>

namespace Orv::Battle {

class PortalView;

// One portal of a level scene: its id (wave entries name it), its view, the path its enemies walk unless a
// wave entry names another, and the conditions under which it is shown (none: always).
struct PortalData {
    std::string PortalId;
    PortalView* View = nullptr;
    std::string PathId;
    std::vector<std::shared_ptr<Orv::Core::Conditions::Condition>> VisibilityConditions;

    std::string DisplayName() const { return PortalId; }
    void Fields(Engine::Serialize::FieldVisitor& visitor);
};

// The level scene's portals, in authoring order.
class PortalsContainer final : public Engine::Scene::Component {
public:
    std::vector<PortalData> Datas;

    // The first portal with that id, or null.
    const PortalData* Find(const std::string& portalId) const;
    void Fields(Engine::Serialize::FieldVisitor& visitor) override;
};

} // namespace Orv::Battle
