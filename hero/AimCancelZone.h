#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/WeakRef.h"
#include "engine/ui/PointerHandlers.h"

namespace Orv::Hero {

class AbilityPanelView;

// The ability panel's aim-cancel zone: tells the panel while a pointer is over it, so a release there cancels
// the aiming instead of using the ability.
class AimCancelZone : public Engine::Scene::Component, public Engine::Ui::IPointerEnterHandler, public Engine::Ui::IPointerExitHandler {
public:
    Engine::Scene::WeakRef<AbilityPanelView> Panel;

    bool IsPointing() const { return _pointing; }
    void OnPointerEnter(Engine::Ui::PointerEventData& data) override;
    void OnPointerExit(Engine::Ui::PointerEventData& data) override;
    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

protected:
    void OnDisable() override;

private:
    void SetPointing(bool pointing);
    bool _pointing = false;
};

} // namespace Orv::Hero
