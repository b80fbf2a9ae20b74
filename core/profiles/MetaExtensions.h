#pragma once

#include "core/config/Price.h"
#include "core/config/ResourceAmount.h"
#include "engine/ecs/World.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace Orv::Core {

// The battle's paying and earning helpers. Changes travel as one-frame events; with a reason, the event
// goes to a new entity that carries the reason. A null reason (nullopt) means none.
class MetaExtensions {
public:
    using Reason = std::optional<std::string_view>;

    // The first counter entity of that resource in filter order; -1 when there is none.
    [[nodiscard]] static std::int32_t GetResourceEntity(Engine::Ecs::World* world, std::string_view id);
    // Whether the counters cover the price now (a missing counter holds 0); always with ALL_IS_FREE.
    [[nodiscard]] static bool CanPay(Engine::Ecs::World* world, const Price& price);
    // Sends one change of minus each amount when affordable; the counters change in the next frame.
    [[nodiscard]] static bool TryPay(Engine::Ecs::World* world, const Price& price, Reason reason = std::nullopt);
    static void SendResourceChangeEvent(Engine::Ecs::World* world, std::string resourceId, std::int32_t amount,
                                        Reason reason = std::nullopt);
    static void SendPayEvent(Engine::Ecs::World* world, const Price& price, Reason reason = std::nullopt);
    static void SendResourceDropEvent(Engine::Ecs::World* world, std::span<const ResourceAmount> resourceAmounts,
                                      glm::vec3 position, Reason reason = std::nullopt);
};

} // namespace Orv::Core
