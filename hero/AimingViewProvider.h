#pragma once

#include "hero/AimingView.h"

#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"
#include "engine/scene/WeakRef.h"

#include <string>
#include <string_view>
#include <vector>

namespace Orv::Hero {

// A marker already in the hero's view, for one kind of ability, named by the kind's marker component
// ("BasicAbilityComponent" for the basic attack).
struct AimViewRefer {
    std::string Type;
    Engine::Scene::WeakRef<AimingView> View;
    void Fields(Engine::Serialize::FieldVisitor& visitor);
};

// On the hero's view: its markers by kind, and the holder under which the abilities' markers are placed (so
// they follow the hero's turning).
class AimingViewProvider : public Engine::Scene::Component {
public:
    Engine::Scene::Transform* Holder() const { return _aimingViewHolder.Get(); }
    // The first marker of that kind; null when none is listed (the hero's view must list one for the basic
    // attack, which the content check holds).
    AimingView* GetAimView(std::string_view type) const;

    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

    Engine::Scene::WeakRef<Engine::Scene::Transform> _aimingViewHolder;
    std::vector<AimViewRefer> _aimingViews;
};

} // namespace Orv::Hero
