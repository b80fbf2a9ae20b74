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

} // namespace Engine::Ecs
