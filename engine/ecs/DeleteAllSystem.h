#pragma once

#include "engine/ecs/SystemGroup.h"

namespace Engine::Ecs {

// Removes T from every entity that holds it, each run: for one-frame markers that are attached
// directly rather than through the event bus.
template <typename T>
class DeleteAllSystem final : public IInitSystem, public IRunSystem {
public:
    void Init(SystemGroup& systems) override { _store = &systems.GetWorld()->GetStore<T>(); }
    void Run(SystemGroup&) override { _store->RemoveAll(); }

private:
    ComponentStore<T>* _store = nullptr;
};

} // namespace Engine::Ecs
