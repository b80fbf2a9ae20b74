/*
 * Destroys the view behind the reference, or does nothing when it is already gone.
 */
#include "ecs/time/ReloadingViewComponent.h"

#include "engine/scene/GameObject.h"

namespace Orv::Ecs {

void ReloadingViewComponent::Dispose()
{
    if (ReloadingView* view = View.Get()) {
        Engine::Scene::GameObject::Destroy(view);
    }
}

} // namespace Orv::Ecs
