#pragma once

#include "ecs/pools/ScenePool.h"

namespace Orv::Ecs {

// A pool of UI widgets of one template: its own container is a rectangle stretched over its parent,
// and instances come out with the template's scale and a local z of 0.
template <typename T>
class UISimplePool final : public Detail::ScenePool<T, true> {
public:
    template <typename TManager>
    UISimplePool(TManager& resourceManager, std::string templateAddress, Engine::Scene::Transform* defaultContainer,
                 Engine::Scene::Transform* activeContainer, int maxSize = 10, int startSize = 100,
                 bool parentIsDebug = false, bool useExistedContainer = false)
        : Detail::ScenePool<T, true>(resourceManager, std::move(templateAddress), defaultContainer, activeContainer,
                                     maxSize, startSize, parentIsDebug, useExistedContainer)
    {
    }

    template <typename TManager>
    UISimplePool(TManager& resourceManager, std::string templateAddress, Engine::Scene::Transform* defaultContainer,
                 int maxSize = 10, int startSize = 100, bool useExistedContainer = false)
        : Detail::ScenePool<T, true>(resourceManager, std::move(templateAddress), defaultContainer, nullptr, maxSize,
                                     startSize, false, useExistedContainer)
    {
    }

    // Every handed-out instance, in hand-out order.
    void ForAll(const std::function<void(T*)>& action) { this->ForEachActive(action); }
};

} // namespace Orv::Ecs
