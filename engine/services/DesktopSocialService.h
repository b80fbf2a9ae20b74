#pragma once

#include "engine/services/ISocialService.h"
#include "engine/services/ServiceLog.h"

namespace Engine::Services {

// Records the social SDK's calls in the services journal. Initialisation completes inside Init; a
// service built with `initSucceeds` false reports itself uninitialised afterwards, as an SDK without
// its application id does.
class DesktopSocialService final : public ISocialService {
public:
    explicit DesktopSocialService(ServiceLog& log, bool initSucceeds = true) : _log(log), _initSucceeds(initSucceeds) {}

    [[nodiscard]] bool IsInitialized() const override { return _initialized; }
    void Init(std::function<void()> onInitComplete) override;
    void ActivateApp() override;

private:
    ServiceLog& _log;
    bool _initSucceeds;
    bool _initialized = false;
};

} // namespace Engine::Services
