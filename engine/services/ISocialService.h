#pragma once

#include <functional>

namespace Engine::Services {

// The social SDK: the game only activates the application once it is initialised.
class ISocialService {
public:
    virtual ~ISocialService() = default;
    [[nodiscard]] virtual bool IsInitialized() const = 0;
    // The callback runs once the SDK has finished initialising, whether or not it succeeded.
    virtual void Init(std::function<void()> onInitComplete) = 0;
    virtual void ActivateApp() = 0;
};

} // namespace Engine::Services
