#pragma once

#include "engine/platform/IPlatformServices.h"

namespace Orv::Core {

// Answers whether the device has a network at all. It only reads the platform's reachability; no
// request is sent.
class InternetConnectionManager {
public:
    explicit InternetConnectionManager(const Engine::Platform::IPlatformServices& platform) : _platform(platform) {}

    bool CheckForInternetConnection() const
    {
        return _platform.Reachability() != Engine::Platform::NetworkReachability::NotReachable;
    }

private:
    const Engine::Platform::IPlatformServices& _platform;
};

} // namespace Orv::Core
