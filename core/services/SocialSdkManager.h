#pragma once

namespace Engine::Services {
class ISocialService;
}

namespace Orv::Core {

// Activates the application in the social SDK during start-up; a failed initialisation is logged once
// and otherwise ignored.
class SocialSdkManager {
public:
    static constexpr const char* InitFailedMessage = "Failed to initialize the social SDK";

    explicit SocialSdkManager(Engine::Services::ISocialService& social) : _social(social) {}

    void Init();

private:
    Engine::Services::ISocialService& _social;

    void InitCallback();
};

} // namespace Orv::Core
