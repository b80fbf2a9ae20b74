#pragma once

#include "ecs/pools/ScenePool.h"

namespace Orv::Ecs {

// A pool of scene views of one template, loaded by address when the pool is made.
template <typename T>
class SimpleObjectPool final : public Detail::ScenePool<T, false> {
public:
    template <typename TManager>
    SimpleObjectPool(TManager& resourceManager, std::string templateAddress, Engine::Scene::Transform* defaultContainer,
                     Engine::Scene::Transform* activeContainer, int maxSize = 10, int startSize = 100,
                     bool parentIsDebug = false, bool useExistedContainer = false)
        : Detail::ScenePool<T, false>(resourceManager, std::move(templateAddress), defaultContainer, activeContainer,
                                      maxSize, startSize, parentIsDebug, useExistedContainer)
    {
    }

    // Handed-out instances stay under the pool's container.
    template <typename TManager>
    SimpleObjectPool(TManager& resourceManager, std::string templateAddress, Engine::Scene::Transform* defaultContainer,
                     int maxSize = 10, int startSize = 100, bool useExistedContainer = false)
        : Detail::ScenePool<T, false>(resourceManager, std::move(templateAddress), defaultContainer, nullptr, maxSize,
                                      startSize, false, useExistedContainer)
    {
    }
};

} // namespace Orv::Ecs
