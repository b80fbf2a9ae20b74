#pragma once

#include <functional>

namespace Orv::Core {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

// Answers whether the device has a network at all. It only reads the platform's reachability; no
// request is sent.
class InternetConnectionManager {
public:
    using ReachabilitySource = std::function<NetworkReachability()>;

    explicit InternetConnectionManager(ReachabilitySource reachability) : _reachability(std::move(reachability)) {}

    bool CheckForInternetConnection() const
    {
        return _reachability && _reachability() != NetworkReachability::NotReachable;
    }

private:
    ReachabilitySource _reachability;
};

} // namespace Orv::Core
