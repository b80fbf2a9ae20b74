#pragma once

#include <stdexcept>
#include <string>

namespace Orv::Core {

// A shipped configuration file that cannot be read: the message names the file and the JSON path.
class ConfigError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace Orv::Core
