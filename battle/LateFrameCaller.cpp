/*
 * Looks up the battle starter once in Awake, then calls its CustomLateFrame on each LateUpdate
 * while the reference holds.
 */
#include "battle/LateFrameCaller.h"

#include "battle/BattleWorldStarter.h"
#include "engine/scene/GameObject.h"

namespace Orv::Battle {

void LateFrameCaller::Awake()
{
    _starter.Reset(GetGameObject().GetComponent<BattleWorldStarter>());
}

void LateFrameCaller::LateUpdate()
{
    if (auto* starter = _starter.Get()) {
        starter->CustomLateFrame();
    }
}

} // namespace Orv::Battle
