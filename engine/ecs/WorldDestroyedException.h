#pragma once

#include <stdexcept>
#include <string>

namespace Engine::Ecs {

// Raised by an operation that would change or read the components of a world that was destroyed.
// Liveness tests do not raise: they simply fail on such a world.
class WorldDestroyedException : public std::logic_error {
public:
    explicit WorldDestroyedException(const std::string& message) : std::logic_error(message) {}
};

} // namespace Engine::Ecs
