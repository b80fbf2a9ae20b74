#pragma once

#include "core/consent/ICmpService.h"
#include "engine/async/Task.h"

#include <memory>

namespace Engine::Prefs {
class Preferences;
}

namespace Permisa {

// The desktop's consent-management service: it becomes ready after a configured delay with a configured
// location and consents, asks for consent only until its banner has been answered once (it keeps that
// in its own preference), and its banner takes the configured consents on the next frame.
class SimulatedCmpService final : public ICmpService {
public:
    static constexpr const char* SessionKey = "cmp_simulated_session";

    struct Settings {
        double ReadyDelaySeconds = 0.5;
        std::string CountryCode = "de";
        std::string RegionCode;
        std::vector<CmpConsent> Consents{{"analytics", true}, {"advertising", true}};
        // Report an initialisation error instead of becoming ready.
        bool FailInitialization = false;
    };

    SimulatedCmpService(Engine::Prefs::Preferences& preferences, Settings settings);
    ~SimulatedCmpService() override;

    void Configure(const CmpOptions& options) override { _options = options; }
    void Initialize(std::function<void(const CmpReadyStatus&)> onReady,
                    std::function<void(const std::string&)> onError) override;
    bool IsInitialized() const override { return _initialized; }
    void ShowFirstLayer(std::function<void(const std::vector<CmpConsent>&)> onDismiss) override;
    void ClearUserSession(std::function<void()> onSuccess, std::function<void(const std::string&)> onError) override;

    int BannersShown() const { return _bannersShown; }
    const CmpOptions& Options() const { return _options; }

private:
    Engine::Prefs::Preferences& _preferences;
    Settings _settings;
    CmpOptions _options;
    bool _initialized = false;
    int _bannersShown = 0;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);

    static Engine::Async::Task<> ReadyAfterDelay(SimulatedCmpService* self, std::shared_ptr<bool> alive,
                                                 std::function<void(const CmpReadyStatus&)> onReady,
                                                 std::function<void(const std::string&)> onError);
    static Engine::Async::Task<> AnswerBanner(SimulatedCmpService* self, std::shared_ptr<bool> alive,
                                              std::function<void(const std::vector<CmpConsent>&)> onDismiss);
};

} // namespace Permisa
