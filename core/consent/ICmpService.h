#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Permisa {

// One service's consent as the consent-management service reports it.
struct CmpConsent {
    std::string TemplateId;
    bool Status = false;
};

struct CmpReadyStatus {
    bool ShouldCollectConsent = false;
    std::vector<CmpConsent> Consents;
    bool BannerRequired = false;
    std::string CountryCode;
    std::string RegionCode;
};

struct CmpOptions {
    std::string SettingsId;
    int InitTimeoutMs = 10000;
    int RequestTimeoutMs = 10000;
    bool DebugMode = false;
    bool ConsentMediation = true;
    bool BlockBackButton = true;
};

// The outside consent-management service: what the consent package uses of it, and nothing more.
class ICmpService {
public:
    virtual ~ICmpService() = default;
    virtual void Configure(const CmpOptions& options) = 0;
    virtual void Initialize(std::function<void(const CmpReadyStatus&)> onReady,
                            std::function<void(const std::string&)> onError) = 0;
    virtual bool IsInitialized() const = 0;
    // Shows the first layer of the banner; the callback receives the user's consents.
    virtual void ShowFirstLayer(std::function<void(const std::vector<CmpConsent>&)> onDismiss) = 0;
    virtual void ClearUserSession(std::function<void()> onSuccess, std::function<void(const std::string&)> onError) = 0;
};

} // namespace Permisa
