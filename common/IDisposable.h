/*
 * Explicit release, separate from destruction: this destructor does not call Dispose.
 */
#pragma once

namespace Quorin::Common {

class IDisposable {
public:
    virtual ~IDisposable() = default;
    virtual void Dispose() = 0;
};

} // namespace Quorin::Common
