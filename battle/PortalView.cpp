/*
 * Drives a portal's look from two switches, idle or spawning and hidden or shown, which share the
 * animator triggers and the pair of minimap icons. The trigger hashes and the entity reference are
 * prepared in Awake, so both switches count on it having run. The animator and the icons are
 * optional: a null one is skipped.
 */
#include "battle/PortalView.h"

#include "ecs/links/EntityReference.h"
#include "engine/anim/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/serialize/FieldVisitor.h"

namespace Orv::Battle {

void PortalView::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor("_entityReference", _entityReference);
    visitor("_animator", _animator);
    visitor("_activeMiniMapIcon", _activeMiniMapIcon);
    visitor("_inactiveMiniMapIcon", _inactiveMiniMapIcon);
}

void PortalView::Awake()
{
    _openPortalHash = Engine::Anim::Animator::StringToHash(OpenTrigger);
    _closePortalHash = Engine::Anim::Animator::StringToHash(CloseTrigger);
    // A reference set in the scene is kept, then one on the same object is used, and only then is
    // one added, so EntityReference() is not null after Awake.
    if (_entityReference == nullptr) {
        _entityReference = GetComponent<Orv::Ecs::EntityReference>();
    }
    if (_entityReference == nullptr) {
        _entityReference = &GetGameObject().AddComponent<Orv::Ecs::EntityReference>();
    }
}

void PortalView::Trigger(bool open)
{
    if (_animator != nullptr) {
        _animator->SetTrigger(open ? _openPortalHash : _closePortalHash);
    }
}

void PortalView::SetEnabled(bool value)
{
    if (_inactiveMiniMapIcon != nullptr) {
        _inactiveMiniMapIcon->SetActive(!value);
    }
    if (_activeMiniMapIcon != nullptr) {
        _activeMiniMapIcon->SetActive(value);
    }
    Trigger(value);
}

void PortalView::SetVisible(bool value)
{
    // Repeated calls with the same value stop here, so unlike SetEnabled this does not fire the
    // trigger again.
    if (GetGameObject().ActiveSelf() == value) {
        return;
    }
    Trigger(value);
    GetGameObject().SetActive(value);
    if (_inactiveMiniMapIcon != nullptr) {
        _inactiveMiniMapIcon->SetActive(!value);
    }
    if (_activeMiniMapIcon != nullptr) {
        _activeMiniMapIcon->SetActive(value);
    }
}

} // namespace Orv::Battle
