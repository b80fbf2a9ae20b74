#pragma once

#include <type_traits>

namespace Orv::Ecs {

// The mark of a one-frame event type: a plain value record that declares
// `static constexpr bool IsEventData = true;`. Its fields are the event's data.
template <typename T>
concept IEventData = std::is_default_constructible_v<T> && std::is_copy_constructible_v<T> &&
                     requires { requires T::IsEventData; };

} // namespace Orv::Ecs
