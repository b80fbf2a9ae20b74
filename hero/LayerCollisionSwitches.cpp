/*
 * Keeps a count and the earlier state for each pair of layers, and touches the physics table only
 * on a pair's first Ignore and last Release. Two Ignores and one Release leave the count at 1 and
 * the pair still off.
 */
#include "hero/LayerCollisionSwitches.h"

#include "engine/physics/Physics.h"
#include "engine/scene/Layers.h"

namespace Orv::Hero {

using Engine::Physics::Physics;

bool LayerCollisionSwitches::Ignore(int a, int b)
{
    if (a < 0 || b < 0 || a >= Engine::Scene::Layers::Count || b >= Engine::Scene::Layers::Count) {
        return false;
    }
    Held& held = _held[Key(a, b)];
    if (held.Count++ == 0) {
        // The state is read before the switch; read after it, the pair would be remembered as
        // ignored and never come back on.
        held.WasIgnored = Physics::GetIgnoreLayerCollision(a, b);
        Physics::IgnoreLayerCollision(a, b, true);
    }
    return true;
}

void LayerCollisionSwitches::Release(int a, int b)
{
    const auto found = _held.find(Key(a, b));
    if (found == _held.end()) {
        return;
    }
    if (--found->second.Count <= 0) {
        Physics::IgnoreLayerCollision(a, b, found->second.WasIgnored);
        _held.erase(found);
    }
}

void LayerCollisionSwitches::RestoreAll()
{
    // Each pair is restored once, whatever its count; a Release that comes later finds nothing and
    // does nothing.
    for (const auto& [pair, held] : _held) {
        Physics::IgnoreLayerCollision(pair.first, pair.second, held.WasIgnored);
    }
    _held.clear();
}

int LayerCollisionSwitches::Holds(int a, int b) const
{
    const auto found = _held.find(Key(a, b));
    return found != _held.end() ? found->second.Count : 0;
}

} // namespace Orv::Hero
