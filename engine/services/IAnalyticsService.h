#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Engine::Services {

struct AnalyticsConfiguration {
    std::string ApplicationKey;
    bool LocationTracking = false;
    // Makes the first activation count as an update of an installed application.
    bool HandleFirstActivationAsUpdate = false;
    int SessionTimeoutSeconds = 300;
    std::optional<std::string> UserProfileId;
};

// The analytics SDK as the game sees it: fire and forget, nothing comes back.
class IAnalyticsService {
public:
    virtual ~IAnalyticsService() = default;
    virtual void Activate(const AnalyticsConfiguration& configuration) = 0;
    // `parameters` is a JSON object as text; the SDK keeps it exactly as handed over.
    virtual void ReportEvent(std::string_view name, std::string_view parameters) = 0;
    // Asks the SDK to send its buffered events now.
    virtual void SendEventsBuffer() = 0;
};

} // namespace Engine::Services
