#pragma once

#include <stdexcept>
#include <string>

namespace Orv::Core {

// Every way a binary table can be malformed ends in one of these; nothing else escapes the reader.
enum class BinaryErrorKind {
    InvalidPropertyCount, // an object header announces more members than its record declares
    InvalidTag,           // a union header names a kind the union does not hold
    InsufficientBuffer,   // a count or length runs past the data, or the data ends early
    InvalidLength,        // a negative count other than the null marker
    DuplicateKey,         // a map holds one key twice
    NotInUnion,           // writing a kind the union has no tag for
};

class BinaryError : public std::runtime_error {
public:
    BinaryError(BinaryErrorKind kind, const std::string& message) : std::runtime_error(message), _kind(kind) {}
    BinaryErrorKind Kind() const { return _kind; }

private:
    BinaryErrorKind _kind;
};

} // namespace Orv::Core
