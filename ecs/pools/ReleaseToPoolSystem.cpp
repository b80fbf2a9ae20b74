/*
 * Serves the release requests that no delay holds back. Each run hands the target's view to its
 * pool, deletes the target, then deletes the request entity.
 */
#include "ecs/pools/ReleaseToPoolSystem.h"

#include "ecs/pools/ReleaseToPoolRequest.h"
#include "ecs/pools/SceneObjectPoolComponent.h"
#include "ecs/time/DelayComponent.h"

namespace Orv::Ecs {

using namespace Engine::Ecs;

void ReleaseToPoolSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    _releaseRequests = &_world->GetFilter<Include<ReleaseToPoolRequest>, Exclude<DelayComponent>>(512);
}

void ReleaseToPoolSystem::Run(SystemGroup&)
{
    auto& requests = _world->GetStore<ReleaseToPoolRequest>();
    for (const std::int32_t entity : *_releaseRequests) {
        const ReleaseToPoolRequest request = requests.Get(entity);
        Release(request);
        _world->DeleteEntity(entity);
    }
}

void ReleaseToPoolSystem::Release(const ReleaseToPoolRequest& request)
{
    std::int32_t target = 0;
    // A target that died earlier, perhaps through another request in this same run, needs nothing
    // more.
    if (!request.Target.Unpack(_world, target)) {
        return;
    }
    // A live target must carry this component, as it is read without a test. The copy is taken
    // before the target is deleted.
    const SceneObjectPoolComponent pooled = _world->GetStore<SceneObjectPoolComponent>().Get(target);
    // With the pool gone the view is not given back, but the target is still deleted.
    if (ISceneObjectPool* pool = pooled.Pool.Get()) {
        pool->Release(pooled.Provider.Get());
    }
    _world->DeleteEntity(target);
}

} // namespace Orv::Ecs
