#pragma once

#include <stdexcept>
#include <string>

namespace Quorin::Common {

// The library's error kinds, named as callers test for them.
class InvalidOperationException : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class ArgumentException : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

class DirectoryNotFoundException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class XmlException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace Quorin::Common
