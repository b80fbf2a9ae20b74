#pragma once

#include <stdexcept>
#include <string>

namespace Engine::Assets {

// The error a failed load reports: its message names the address (and the file and place inside it).
class AssetLoadException : public std::runtime_error {
public:
    explicit AssetLoadException(const std::string& message) : std::runtime_error(message) {}
};

} // namespace Engine::Assets
