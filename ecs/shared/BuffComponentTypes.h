#pragma once

#include "ecs/shared/IBuffComponent.h"
#include "engine/ecs/ComponentType.h"

#include <type_traits>

namespace Orv::Ecs {

// Which component types are buff components, so that a stored value reached by runtime type can be seen
// as an IBuffComponent. Process-wide like the component type table itself; main thread only.
class BuffComponentTypes {
public:
    using Viewer = const IBuffComponent* (*)(const void* value);

    // Idempotent.
    template <typename T>
    static void Register()
    {
        static_assert(std::is_base_of_v<IBuffComponent, T>, "a buff component implements IBuffComponent");
        Set(Engine::Ecs::ComponentType::Of<T>(),
            [](const void* value) -> const IBuffComponent* { return static_cast<const T*>(value); });
    }

    // Null for a type that was not registered.
    [[nodiscard]] static Viewer Find(Engine::Ecs::ComponentType type);

private:
    static void Set(Engine::Ecs::ComponentType type, Viewer viewer);
};

} // namespace Orv::Ecs
