#pragma once

#include "common/IFactory.h"

#include <memory>
#include <stdexcept>

namespace Quorin::Common {

// A factory that stands for the factory of the platform the game runs on: the derived class picks that one
// (with Platform's facts) and hands it over; Create always goes to it.
template <typename T>
class PlatformFactory : public IFactory<T> {
public:
    T Create() final { return _current->Create(); }

protected:
    explicit PlatformFactory(std::shared_ptr<IFactory<T>> current) : _current(std::move(current))
    {
        if (!_current) {
            throw std::invalid_argument("PlatformFactory: the factory of the running platform is required");
        }
    }

private:
    std::shared_ptr<IFactory<T>> _current;
};

} // namespace Quorin::Common
