/*
 * Carries out the steps of asking a user for consent, from starting the consent service to showing
 * a dialog or banner and recording the answers. InitStep starts the service, whose callbacks write
 * a ready status or an error flag into the shared UserConsentContext; CmpStep polls for the
 * outcome frame by frame and then decides whether to show a banner. CmpStep therefore relies on
 * InitStep having run first. Answers from the start flow and from SettingsCmpStep both go through
 * ApplyConsent.
 */
#include "core/consent/ConsentSteps.h"

#include "core/consent/ICmpService.h"
#include "core/consent/UserConsentContext.h"
#include "core/consent/UserConsentManager.h"
#include "core/consent/UserConsentSettings.h"
#include "engine/async/Awaitables.h"
#include "engine/core/Time.h"

namespace Permisa {

bool SettingsCmpStep::isShowing = false;

namespace {

// Appends rather than replaces, so consents from a later banner follow the earlier ones. An empty
// list still marks the CMP as answered.
void ApplyConsent(UserConsentContext& context, const std::vector<CmpConsent>& consents)
{
    UserConsentManager::Log("CMP consents received " + std::to_string(consents.size()));
    context.CmpConsents.insert(context.CmpConsents.end(), consents.begin(), consents.end());
    context.SetCmpAnswered();
}

Engine::Async::Task<std::vector<CmpConsent>> ShowBanner(ICmpService& cmp)
{
    // Owned by both the coroutine and the callback, so a callback that outlives the coroutine
    // still has somewhere to write. The optional tells "no answer yet" from an empty list.
    auto response = std::make_shared<std::optional<std::vector<CmpConsent>>>();
    cmp.ShowFirstLayer([response](const std::vector<CmpConsent>& consents) { *response = consents; });
    UserConsentManager::Log("Waiting for CMP consent.");
    while (!response->has_value()) {
        co_await Engine::Async::NextFrame{};
    }
    UserConsentManager::Log("Waiting for CMP consent is done.");
    co_return **response;
}

} // namespace

Engine::Async::Task<> InitStep::DoStep(UserConsentManager& manager, UserConsentSettings& settings,
                                       UserConsentLocalization&, UserConsentContext& context)
{
    if (settings.cmpSettingsId.empty()) {
        UserConsentManager::LogError("The CMP settings id is missing from the User Consent Settings!");
        co_return;
    }
    auto* cmp = manager.Services().Cmp;
    if (cmp == nullptr) {
        // No error flag is set here, so without a service CmpStep waits until its time limit.
        UserConsentManager::LogError("No consent-management service to start.");
        co_return;
    }
    CmpOptions options;
    options.SettingsId = settings.cmpSettingsId;
    options.DebugMode = manager.Services().DevelopmentBuild;
    cmp->Configure(options);
    co_await Engine::Async::NextFrame{};
    // Both callbacks hold the context by reference and may run after this step has finished, so
    // the context has to outlive them.
    cmp->Initialize(
        [&context](const CmpReadyStatus& status) {
            context.CmpReadyStatus = status;
            UserConsentManager::Log("CMP status received. Status: should collect " +
                                    std::string(status.ShouldCollectConsent ? "True" : "False") + "; geo " +
                                    (status.BannerRequired ? "True" : "False") + "; consents " +
                                    std::to_string(status.Consents.size()) + " location " + status.CountryCode +
                                    " region " + status.RegionCode);
        },
        [&context](const std::string& message) {
            UserConsentManager::LogWarning("CMP initialization error: " + message);
            context.CmpInitializationError = true;
        });
}

Engine::Async::Task<> GdprStep::DoStep(UserConsentManager& manager, UserConsentSettings&, UserConsentLocalization&,
                                       UserConsentContext& context)
{
    UserConsentManager::Log("Gdpr step started");
    if (context.GdprEverAnswered()) {
        UserConsentManager::Log("Found GDPR consent, skip the step.");
        co_return;
    }
    UserConsentManager::Log("No GDPR consent found, showing the GDPR dialog.");
    // Recorded before the wait, so the context already shows it while the dialog is open.
    context.SetGdprShownThisTime();
    co_await manager.ShowGdprDialog(false, {});
}

Engine::Async::Task<> CmpStep::DoStep(UserConsentManager& manager, UserConsentSettings& settings,
                                      UserConsentLocalization&, UserConsentContext& context)
{
    UserConsentManager::Log("CMP step started, waiting for the CMP initialization.");
    auto* cmp = manager.Services().Cmp;
    bool timedOut = false;
    // Ends when the service is ready, an error is flagged or the time limit passes. Beyond the
    // timeout and error checks that follow, cmp is known to be non-null.
    while ((cmp == nullptr || !cmp->IsInitialized()) && !context.CmpInitializationError) {
        co_await Engine::Async::NextFrame{};
        // Unscaled time keeps the limit running when game time is slowed or paused. The total
        // carries over between calls on this step, so after a timeout a further wait gives up
        // after one frame.
        _timeWaitingCmpStep += Engine::Core::Time::UnscaledDeltaTime();
        if (_timeWaitingCmpStep > MaxTimeWaitingCmp) {
            timedOut = true;
            break;
        }
    }
    if (timedOut) {
        UserConsentManager::Log("CMP step skipped because of timeout. Probably poor internet connection.");
        co_return;
    }
    if (context.CmpInitializationError) {
        UserConsentManager::Log("CMP step skipped because of the CMP initialization error.");
        co_return;
    }
    if (!context.CmpReadyStatus) {
        UserConsentManager::Log("CMP ready status not gained!");
        co_return;
    }
    const auto status = *context.CmpReadyStatus;
    UserConsentManager::Log("Waiting for init is complete. Should collect consent " +
                            std::string(status.ShouldCollectConsent ? "True" : "False") + " geo is " +
                            status.CountryCode);
    // A user who has been shown the banner before passes even when the country is not listed, so
    // consents are still applied.
    if (!context.CmpEverShown() && !settings.IsCmpCountry(status.CountryCode)) {
        UserConsentManager::Log("Skip CMP step! User region is not in CMP regions: " + status.CountryCode);
        co_return;
    }
    // When nothing has to be collected, the consents that came with the status are taken over
    // without a banner.
    if (status.ShouldCollectConsent) {
        context.SetCmpShownThisTime();
        const auto consents = co_await ShowBanner(*cmp);
        ApplyConsent(context, consents);
    } else {
        ApplyConsent(context, status.Consents);
    }
}

bool SettingsCmpStep::IsStepReadyToDo(const UserConsentContext& context) const
{
    // Needs a status that has arrived and carries at least one consent; DoStep does not repeat
    // this test.
    return context.CmpReadyStatus && !context.CmpReadyStatus->Consents.empty();
}

Engine::Async::Task<> SettingsCmpStep::DoStep(UserConsentManager& manager, UserConsentSettings&,
                                              UserConsentLocalization&, UserConsentContext& context)
{
    if (isShowing) {
        UserConsentManager::Log("Another instance of settings is showing, or preparing to show!");
        co_return;
    }
    auto* cmp = manager.Services().Cmp;
    if (cmp == nullptr) {
        co_return;
    }
    // The flag is static, so it holds across instances. Setting it after the null check means that
    // the early return cannot leave it set.
    isShowing = true;
    UserConsentManager::Log("Show CMP not from start flow!");
    const auto consents = co_await ShowBanner(*cmp);
    ApplyConsent(context, consents);
    isShowing = false;
}

Engine::Async::Task<> AttStep::DoStep(UserConsentManager&, UserConsentSettings&, UserConsentLocalization&,
                                      UserConsentContext&)
{
    UserConsentManager::Log("ATT dialog is ignored on Linux");
    // Makes the function a coroutine; without it the body would have to return a Task itself.
    co_return;
}

// Logs and ends like AttStep, leaving _attConsent at NotDetermined; IsStepReadyToDo is false, so a
// caller that honours it does not get here.
Engine::Async::Task<> PrewarmedAttStep::DoStep(UserConsentManager&, UserConsentSettings&, UserConsentLocalization&,
                                               UserConsentContext&)
{
    UserConsentManager::Log("ATT dialog is ignored on Linux");
    co_return;
}

} // namespace Permisa
