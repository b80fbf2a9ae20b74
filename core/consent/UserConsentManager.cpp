/*
 * Owns the single consent manager, runs the configured consent steps as a coroutine and serves
 * later requests to show a dialog or withdraw consent. Install has to come before the first
 * Instance call, which builds the manager from a copy of the dependencies and loads settings and
 * texts. StartFlow then launches Flow, which hands each step the same manager, settings,
 * localization and context, so a step can act on what earlier ones left in the context.
 */
#include "core/consent/UserConsentManager.h"

#include "core/config/IBuiltInResources.h"
#include "core/consent/ConsentSteps.h"
#include "core/consent/GDPRWindowController.h"
#include "core/services/IResourceManager.h"
#include "engine/async/Awaitables.h"
#include "engine/async/FireAndForget.h"
#include "engine/core/Log.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/GameObject.h"
#include "engine/serialize/Instantiate.h"

#include <optional>
#include <stdexcept>

namespace Permisa {

namespace {

constexpr const char* Prefix = "[Quorin User Consent Manager] ";

std::optional<UserConsentManager::Dependencies>& InstalledDependencies()
{
    // A function-local static is built on first use, so it does not depend on the initialization
    // order of other files.
    static std::optional<UserConsentManager::Dependencies> dependencies;
    return dependencies;
}

std::unique_ptr<UserConsentManager>& Single()
{
    static std::unique_ptr<UserConsentManager> instance;
    return instance;
}

// Takes the bare name and adds the extension. A null source and a missing resource both give
// nullopt, leaving the caller to decide whether that is fatal: it is for the settings, but not for
// the texts.
std::optional<std::string> ReadResource(const Orv::Core::IBuiltInResources* resources, const std::string& name)
{
    if (resources == nullptr) {
        return std::nullopt;
    }
    auto bytes = resources->LoadBytes(name + ".json");
    if (!bytes) {
        return std::nullopt;
    }
    return std::string(bytes->begin(), bytes->end());
}

} // namespace

void UserConsentManager::Install(Dependencies dependencies)
{
    // An instance that already exists keeps its own copy, so new dependencies take effect only
    // after Reset.
    InstalledDependencies() = std::move(dependencies);
}

void UserConsentManager::Reset()
{
    // References obtained from Instance end here, and no flow may still be running, because Flow
    // holds a plain pointer to the manager.
    Single().reset();
    InstalledDependencies().reset();
}

UserConsentManager& UserConsentManager::Instance()
{
    if (!Single()) {
        // Preferences is checked here because the constructor dereferences it in its initializer
        // list. Cmp and Templates may be null and are tested where this file uses them.
        if (!InstalledDependencies() || InstalledDependencies()->Preferences == nullptr) {
            throw std::logic_error(std::string(Prefix) + "the consent package was used before it was installed");
        }
        // If the constructor throws, the pointer stays empty and the next call tries again.
        Single() = std::make_unique<UserConsentManager>(*InstalledDependencies());
    }
    return *Single();
}

// The context reads Preferences from the member, since the parameter has been moved from by then.
// This relies on _dependencies being declared before _userConsentContext.
UserConsentManager::UserConsentManager(Dependencies dependencies)
    : _dependencies(std::move(dependencies)), _userConsentContext(*_dependencies.Preferences)
{
    const auto settingsText = ReadResource(_dependencies.Resources, SettingsFileName);
    if (!settingsText) {
        throw std::runtime_error(std::string(Prefix) + "Can't find User Consent Settings under Resources folder!");
    }
    _userConsentSettings = UserConsentSettings::FromJsonText(*settingsText);
    // Without the texts a stored consent still lets the flow pass; a dialog to show fails on its texts.
    // Choosing a language among none would only log a misleading "Can't find language".
    if (const auto localizationText = ReadResource(_dependencies.Resources, GdprLocalizationFileName)) {
        _userConsentLocalization = UserConsentLocalization::FromJsonText(*localizationText);
        _userConsentLocalization.DetectLanguage(_dependencies.DeviceLocale);
    } else {
        LogError("Can't find User Consent Localization (Resources/" + std::string(GdprLocalizationFileName) +
                 ".json) under Resources folder!");
    }
    // The first step of each kind is remembered. The cast gives null for other kinds, so the
    // search goes on with the next step.
    for (const auto& step : _userConsentSettings->steps) {
        if (!_gdprPermisaStep) {
            _gdprPermisaStep = std::dynamic_pointer_cast<GdprStep>(step);
        }
        if (!_cmpPermisaStep) {
            _cmpPermisaStep = std::dynamic_pointer_cast<CmpStep>(step);
        }
    }
    if (!_gdprPermisaStep || !_cmpPermisaStep) {
        throw std::runtime_error(std::string(Prefix) +
                                 "Can't find GDPR or CMP step in User Consent Settings! They are necessary!");
    }
    Log(std::to_string(VersionMajor) + "." + std::to_string(VersionMinor) + "." + std::to_string(VersionBuild) +
        " version initialized!");
    Log("CMP settings id: " + _userConsentSettings->cmpSettingsId);
}

void UserConsentManager::Log(const std::string& message)
{
    Engine::Core::Log::Debug("{}{}", Prefix, message);
}

void UserConsentManager::LogWarning(const std::string& message)
{
    Engine::Core::Log::Warning("{}{}", Prefix, message);
}

void UserConsentManager::LogError(const std::string& message)
{
    Engine::Core::Log::Error("{}{}", Prefix, message);
}

void UserConsentManager::StartFlow(std::function<void()> onFlowFinished,
                                   std::function<void(const std::string&)> onFlowFailed)
{
    // The callbacks are moved into Flow's by-value parameters, so they live in the coroutine frame
    // across its suspensions.
    Engine::Async::FireAndForget(Flow(this, std::move(onFlowFinished), std::move(onFlowFailed)));
}

Engine::Async::Task<> UserConsentManager::Flow(UserConsentManager* self, std::function<void()> onFlowFinished,
                                               std::function<void(const std::string&)> onFlowFailed)
{
    auto& settings = *self->_userConsentSettings;
    std::string failure;
    bool failed = false;
    // Only the steps run inside the try. The callbacks are called after it, so an exception thrown
    // by onFlowFinished is not reported as a failed step.
    try {
        co_await settings.initStep->DoStep(*self, settings, self->_userConsentLocalization,
                                           self->_userConsentContext);
        for (const auto& step : settings.steps) {
            // Readiness is asked just before each step, after the earlier ones have completed, so
            // their changes to the context count.
            if (step->IsStepReadyToDo(self->_userConsentContext)) {
                co_await step->DoStep(*self, settings, self->_userConsentLocalization, self->_userConsentContext);
            } else {
                Log(step->TypeName() + " is skipped!");
            }
        }
    } catch (const std::exception& error) {
        if (!onFlowFailed) {
            // With no failure callback the exception leaves the coroutine through its task.
            throw;
        }
        // The text is copied because the exception object may be gone once the handler ends.
        failure = error.what();
        failed = true;
    }
    if (failed) {
        Engine::Core::Log::Error(std::string(Prefix) + "the flow stopped: " + failure);
        onFlowFailed(failure);
        co_return;
    }
    Log("Permisa flow finished!");
    // Set before the callback, so FlowFinished is already true inside it. A failed flow never gets
    // here and leaves it false.
    self->_flowFinished = true;
    if (onFlowFinished) {
        onFlowFinished();
    }
}

bool UserConsentManager::CmpIsReadyButNotShown() const
{
    const auto& status = _userConsentContext.CmpReadyStatus;
    // The status is tested first because the later conditions dereference it.
    return status && !_userConsentContext.CmpInitializationError && !status->Consents.empty() &&
           !_userConsentContext.CmpEverShown() && _userConsentSettings->IsCmpCountry(status->CountryCode);
}

bool UserConsentManager::NeedShowCmpButton() const
{
    const auto& status = _userConsentContext.CmpReadyStatus;
    if (!status || status->Consents.empty()) {
        return false;
    }
    // A banner shown before keeps the button available even outside the CMP countries. In such a
    // country CmpIsReadyButNotShown is false while this can be true.
    return _userConsentContext.CmpEverShown() || _userConsentSettings->IsCmpCountry(status->CountryCode);
}

Engine::Async::Task<> UserConsentManager::TryShowCmpIfNeverShown()
{
    if (CmpIsReadyButNotShown()) {
        Log("Showing CMP if it wasn't ever shown before called. Seems like it wasn't shown and ready!");
        // ShowCmpFromSettings applies the step's own readiness test as well, so the banner can
        // still be skipped.
        co_await ShowCmpFromSettings();
        co_return;
    }
    Log("Showing CMP if it wasn't ever shown before called. Seems like it was shown or not ready, or not necessary!");
}

Engine::Async::Task<> UserConsentManager::ShowCmpFromSettings()
{
    auto& step = *_userConsentSettings->settingsCmpStep;
    // Without a ready status listing consents there is no banner to show.
    if (!step.IsStepReadyToDo(_userConsentContext)) {
        Log(step.TypeName() + " is skipped!");
        co_return;
    }
    co_await step.DoStep(*this, *_userConsentSettings, _userConsentLocalization, _userConsentContext);
}

Engine::Async::Task<> UserConsentManager::ShowAtt()
{
    // Runs the step directly, without the readiness test that ShowCmpFromSettings makes.
    co_await _userConsentSettings->prewarmedAttPermisaStep->DoStep(*this, *_userConsentSettings,
                                                                    _userConsentLocalization, _userConsentContext);
}

void UserConsentManager::CheckATTStatus(const std::function<void(ATTManagerAuthorizationStatus)>& statusCallback)
{
    if (statusCallback) {
        // Called before this method returns, so the caller must be ready for the answer at that
        // point.
        statusCallback(ATTManagerAuthorizationStatus::Authorised);
    }
}

void UserConsentManager::RemoveConsent()
{
    // The GDPR answer is deleted and saved at once, whether or not a CMP service exists.
    _dependencies.Preferences->DeleteKey(UserConsentContext::PrefsConsentKey);
    _dependencies.Preferences->Save();
    if (_dependencies.Cmp == nullptr) {
        return;
    }
    // The stored CMP answer is reset only when the service calls the first callback; the second
    // just logs. The first captures this, so the manager must still exist when it runs.
    _dependencies.Cmp->ClearUserSession([this] { _userConsentContext.ResetCmpAnswered(); },
                                        [](const std::string& message) {
                                            Log("Something got wrong while removing CMP consent. Details: " + message);
                                        });
}

Engine::Async::Task<> UserConsentManager::ShowGdprDialog(bool fromSettings, std::string languageCode)
{
    if (!languageCode.empty()) {
        // The change outlasts the dialog: later texts use this language too. An empty or unknown
        // code keeps the current one.
        _userConsentLocalization.SetLanguage(languageCode);
    }
    if (_dependencies.Templates == nullptr) {
        throw std::runtime_error(std::string(Prefix) + "no asset manager to load the GDPR dialog");
    }
    auto loaded = co_await _dependencies.Templates->LoadResourceAsync<GDPRWindowController>(
        _userConsentSettings->popupTemplate);
    auto& dialog = Engine::Serialize::Instantiate(loaded->GetGameObject());
    auto* window = dialog.GetComponent<GDPRWindowController>();
    const auto& settings = *_userConsentSettings;
    const GdprDialogTexts texts = GdprDialogTexts::From(_userConsentLocalization, settings.companyName, fromSettings);
    // Shared between this coroutine and the confirm callback, so the flag stays valid for
    // whichever of them lives longer.
    auto confirmed = std::make_shared<bool>(false);
    // Held weakly because the object may already be destroyed when the callback runs; Get is
    // therefore tested before Destroy.
    Engine::Scene::WeakRef<Engine::Scene::GameObject> dialogObject(dialog);
    window->Initialize(
        [this, confirmed, fromSettings, dialogObject] {
            *confirmed = true;
            // Opened from settings, the dialog only closes on confirmation and the stored consent
            // is not written again.
            if (!fromSettings) {
                _userConsentContext.SetGdprConsent(true);
                Log("GDPR consent received!");
            }
            if (auto* object = dialogObject.Get()) {
                Engine::Scene::GameObject::Destroy(*object);
            }
        },
        texts, settings.termsLink, settings.privacyLink, settings.companyName, settings.companyLogo, settings.sharkLogo,
        _dependencies.Platform, _dependencies.DevelopmentBuild);
    if (!fromSettings) {
        Log("GDPR window is shown! Wait for confirmation");
    }
    // Checks once a frame, so the awaiting step or caller continues only after the confirm
    // callback has run.
    while (!*confirmed) {
        co_await Engine::Async::NextFrame{};
    }
}

} // namespace Permisa
