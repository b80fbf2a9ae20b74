#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Engine::Platform {

// The platform side of the application-identity request, shaped like the host plugin it stands for: a
// provider class found by name whose static call "GetAppId"(activity, callback) answers later through
// exactly one of the callback's two methods. The answer may come on any thread.

// The host application object the provider needs (the current activity on a phone).
struct PlatformActivity {
    std::uint64_t Id = 0;
    bool operator==(const PlatformActivity&) const = default;
};

// The callback interface the provider calls. A missing text (std::nullopt) is the host's null string.
class IAppIdProviderCallback {
public:
    static constexpr std::string_view ProxyInterfaceName = "com.quorin.application.identity.provider.AppIdProviderCallback";

    virtual ~IAppIdProviderCallback() = default;
    virtual void onSuccess(std::optional<std::string> identifier) = 0;
    virtual void onError(std::optional<std::string> error) = 0;
};

// A provider class opened through the bridge.
class IAppIdProviderClass {
public:
    virtual ~IAppIdProviderClass() = default;
    // Calls a static method with (activity, callback); returns nothing, the answer comes through the
    // callback. Raises when the method does not exist or the call fails.
    virtual void CallStatic(std::string_view method, const PlatformActivity& activity,
                            std::shared_ptr<IAppIdProviderCallback> callback) = 0;
};

class IApplicationIdentityBridge {
public:
    static constexpr std::string_view ProviderClassName = "com.quorin.application.identity.provider.AppIdProvider";
    static constexpr std::string_view GetAppIdMethod = "GetAppId";

    virtual ~IApplicationIdentityBridge() = default;
    virtual PlatformActivity CurrentActivity() = 0;
    // Raises when no class of that name exists.
    [[nodiscard]] virtual std::shared_ptr<IAppIdProviderClass> FindClass(std::string_view className) = 0;

    // The bridge the game's identity request uses: the installed one (the game installs a desktop bridge
    // over its data folder at start), else a desktop bridge that keeps its identifier for the run only.
    static std::shared_ptr<IApplicationIdentityBridge> Current();
    static void Install(std::shared_ptr<IApplicationIdentityBridge> bridge);
};

} // namespace Engine::Platform
