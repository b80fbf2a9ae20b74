#pragma once

#include "core/consent/ConsentSteps.h"
#include "core/consent/UserConsentContext.h"
#include "core/consent/UserConsentLocalization.h"
#include "core/consent/UserConsentSettings.h"
#include "engine/async/Task.h"

#include <functional>
#include <memory>
#include <string>

namespace Engine::Platform {
class IPlatformServices;
}
namespace Engine::Prefs {
class Preferences;
}
namespace Orv::Core {
class IBuiltInResources;
class IResourceManager;
}

namespace Permisa {

class CmpStep;
class GdprStep;
class ICmpService;

// The consent package's one entry point: runs the init step and then the configured steps in order, and
// reports the flow's end once.
class UserConsentManager {
public:
    static constexpr int VersionMajor = 5;
    static constexpr int VersionMinor = 2;
    static constexpr int VersionBuild = 2;
    static constexpr const char* GdprLocalizationFileName = "UserConsentLocalization";
    static constexpr const char* SettingsFileName = "UserConsentSettings";

    // What the package reaches of the application; set once before the first read of Instance.
    struct Dependencies {
        Engine::Prefs::Preferences* Preferences = nullptr;
        const Orv::Core::IBuiltInResources* Resources = nullptr;
        Engine::Platform::IPlatformServices* Platform = nullptr;
        ICmpService* Cmp = nullptr;
        Orv::Core::IResourceManager* Templates = nullptr;
        std::string DeviceLocale;
        bool DevelopmentBuild = false;
    };
    static void Install(Dependencies dependencies);
    // Forgets the instance and the dependencies (a new run in the same process).
    static void Reset();

    // Created on first read; throws when the settings are missing or incomplete.
    static UserConsentManager& Instance();

    // Runs the steps; onFlowFinished once they are done. A step that raises ends the flow: it is logged
    // and, when given, onFlowFailed is told the reason (onFlowFinished is then never called).
    void StartFlow(std::function<void()> onFlowFinished, std::function<void(const std::string&)> onFlowFailed = {});
    bool GdprConsent() const { return _userConsentContext.GdprConsent(); }
    bool CmpIsReadyButNotShown() const;
    bool NeedShowCmpButton() const;
    Engine::Async::Task<> ShowGdprDialog(bool fromSettings, std::string languageCode);
    // The banner on demand when the service is ready, lists consents and it was never answered.
    Engine::Async::Task<> TryShowCmpIfNeverShown();
    // The banner on demand (a settings screen's button); only once the service lists consents.
    Engine::Async::Task<> ShowCmpFromSettings();
    // The other mobile platform's tracking prompt; its step never runs here.
    Engine::Async::Task<> ShowAtt();
    // This platform asks no tracking question: the answer is always Authorised, at once.
    static void CheckATTStatus(const std::function<void(ATTManagerAuthorizationStatus)>& statusCallback);
    void RemoveConsent();
    static bool IsIosAttVersion() { return false; }

    UserConsentContext& Context() { return _userConsentContext; }
    UserConsentSettings& Settings() { return *_userConsentSettings; }
    UserConsentLocalization& Localization() { return _userConsentLocalization; }
    const Dependencies& Services() const { return _dependencies; }
    bool FlowFinished() const { return _flowFinished; }

    static void Log(const std::string& message);
    static void LogWarning(const std::string& message);
    static void LogError(const std::string& message);

    explicit UserConsentManager(Dependencies dependencies);

private:
    Dependencies _dependencies;
    std::shared_ptr<UserConsentSettings> _userConsentSettings;
    UserConsentLocalization _userConsentLocalization;
    UserConsentContext _userConsentContext;
    std::shared_ptr<GdprStep> _gdprPermisaStep;
    std::shared_ptr<CmpStep> _cmpPermisaStep;
    bool _flowFinished = false;

    static Engine::Async::Task<> Flow(UserConsentManager* self, std::function<void()> onFlowFinished,
                                      std::function<void(const std::string&)> onFlowFailed);
};

} // namespace Permisa
