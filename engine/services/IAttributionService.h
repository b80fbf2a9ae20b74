#pragma once

#include <string_view>

namespace Engine::Services {

// The attribution SDK as the game sees it: fire and forget. The game installs no conversion receiver.
class IAttributionService {
public:
    virtual ~IAttributionService() = default;
    virtual void InitSdk(std::string_view developerKey, std::string_view applicationId) = 0;
    virtual void SetCustomerUserId(std::string_view userId) = 0;
    virtual void StartSdk() = 0;
};

} // namespace Engine::Services
