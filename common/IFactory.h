/*
 * Lets callers obtain a T without knowing which concrete factory makes it.
 */
#pragma once

namespace Quorin::Common {

template <typename T>
class IFactory {
public:
    virtual ~IFactory() = default;
    virtual T Create() = 0;
};

} // namespace Quorin::Common
