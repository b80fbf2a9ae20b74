#pragma once

#include "ui/AimingButton.h"

#include "ecs/shared/ReloadingView.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/ecs/PackedEntity.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/WeakRef.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Orv::Hero {

// One button of the ability panel: icon (shown above level 0), lock (at level 0), the press area, the two
// reload displays, the level and charge counters, and an optional upgrade button with its glow.
class UIAbilityView : public Engine::Scene::Component {
public:
    Engine::Scene::WeakRef<Engine::Ui::Image> icon;
    Engine::Scene::WeakRef<Engine::Ui::Image> lockedImage;
    Engine::Scene::WeakRef<Orv::Ui::AimingButton> aimingButton;
    Engine::Scene::WeakRef<Orv::Ecs::ReloadingView> mainProgress;
    Engine::Scene::WeakRef<Engine::Ui::Text> level;
    Engine::Scene::WeakRef<Engine::Scene::Transform> chargesHolder;
    Engine::Scene::WeakRef<Engine::Ui::Text> charges;
    Engine::Scene::WeakRef<Orv::Ecs::ReloadingView> chargesProgress;
    Engine::Scene::WeakRef<Engine::Ui::Button> upgradeButton;
    Engine::Scene::WeakRef<Engine::Scene::GameObject> upgradeGlow;
    Engine::Scene::WeakRef<Engine::Anim::ParticleSystem> OnTapParticle;
    Engine::Scene::WeakRef<Engine::Anim::ParticleSystem> OnGuidePushParticle;
    Engine::Scene::WeakRef<Engine::Anim::ParticleSystem> OnGuideReleaseParticle;
    Engine::Scene::WeakRef<Engine::Scene::GameObject> _inactiveBox;
    Engine::Ecs::PackedEntity abilityEntity;

    bool Interactive() const { return _interactive; }
    void SetInteractive(bool interactive);
    void SetUpgradeInteractive(bool interactive);
    void SetLevel(int value);
    void SetShown(bool shown) { GetGameObject().SetActive(shown); }

    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

private:
    bool _interactive = true;
};

// Shows or hides the object of a scene part when it is set.
template <typename T>
void ShowPart(const Engine::Scene::WeakRef<T>& part, bool shown)
{
    if (auto* object = part.Get()) {
        if constexpr (std::is_same_v<T, Engine::Scene::GameObject>) {
            object->SetActive(shown);
        } else {
            object->GetGameObject().SetActive(shown);
        }
    }
}

} // namespace Orv::Hero
