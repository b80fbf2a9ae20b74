/*
 * Switches the parts of buff effect views on and off and lists their fields for serialization. A
 * provider attaches itself to an entity, through which other code can reach it to switch objects
 * by buff type.
 */
#include "combat/AdditionalBuffVfxProvider.h"
#include "combat/AdditionalBuffsVfxComponent.h"
#include "combat/EffectEndingHolder.h"
#include "engine/scene/GameObject.h"
#include "engine/serialize/FieldVisitor.h"

namespace Orv::Combat {

void EffectEndingHolder::OnEnable()
{
    // Restores the normal look on each enable, so a view used again after its ending does not
    // start in the ended state.
    if (EffectToDisable != nullptr) {
        EffectToDisable->SetActive(true);
    }
    if (EffectToEnable != nullptr) {
        EffectToEnable->SetActive(false);
    }
}

void EffectEndingHolder::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor("EffectToEnable", EffectToEnable);
    visitor("EffectToDisable", EffectToDisable);
}

void AdditionalBuffVfx::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor("Type", Type);
    visitor("Vfx", Vfx);
}

void AdditionalBuffVfxProvider::AddComponent(std::int32_t entity, Engine::Ecs::World* world)
{
    // An entity that already has the component gets its provider replaced.
    auto& store = world->GetStore<AdditionalBuffsVfxComponent>();
    (store.Has(entity) ? store.Get(entity) : store.Add(entity)).Provider.Reset(this);
}

void AdditionalBuffVfxProvider::SwitchVFx(std::string_view type, bool active)
{
    for (const auto& entry : _vfx) {
        if (entry.Type == type) {
            for (auto* object : entry.Vfx) {
                if (object != nullptr) {
                    object->SetActive(active);
                }
            }
            // Only the first entry of a type is switched; an unknown type changes nothing.
            return;
        }
    }
}

void AdditionalBuffVfxProvider::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor("_vfx", _vfx);
}

} // namespace Orv::Combat
