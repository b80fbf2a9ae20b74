#pragma once

#include "common/IFactory.h"

#include <memory>
#include <stdexcept>

namespace Quorin::Common {

// Picks the factory of the platform the game is built for (the phone's); the other two are kept unused.
template <typename T>
class PlatformFactory : public IFactory<T> {
public:
    T Create() final { return _android->Create(); }

protected:
    PlatformFactory(std::shared_ptr<IFactory<T>> android, std::shared_ptr<IFactory<T>> ios,
                    std::shared_ptr<IFactory<T>> editor)
        : _android(std::move(android)), _ios(std::move(ios)), _editor(std::move(editor))
    {
        if (!_android) {
            throw std::invalid_argument("PlatformFactory: the phone's factory is required");
        }
    }

private:
    std::shared_ptr<IFactory<T>> _android;
    std::shared_ptr<IFactory<T>> _ios;
    std::shared_ptr<IFactory<T>> _editor;
};

} // namespace Quorin::Common
