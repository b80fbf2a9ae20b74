#pragma once

#include <stdexcept>
#include <string>

namespace Engine::Ecs {

// Raised by a helper that was handed no world (or no other object it cannot do without), before it
// changes anything.
class NullReferenceException : public std::logic_error {
public:
    explicit NullReferenceException(const std::string& message) : std::logic_error(message) {}
};

// Raised by an operation that would change or read the components of a world that was destroyed.
// Liveness tests do not raise: they simply fail on such a world.
class WorldDestroyedException : public std::logic_error {
public:
    explicit WorldDestroyedException(const std::string& message) : std::logic_error(message) {}
};

} // namespace Engine::Ecs
