/*
 * Imitates a consent service with two coroutines and one preference key. Initialize and
 * ShowFirstLayer start a coroutine each, which waits and then reports through the callback it was
 * given. Both coroutines hold a share of the _alive flag, which the destructor clears, so they
 * stop instead of touching a destroyed service. The key under SessionKey links the calls:
 * answering the banner writes it, Initialize reads it, and ClearUserSession removes it.
 */
#include "core/consent/SimulatedCmpService.h"

#include "engine/async/Awaitables.h"
#include "engine/async/FireAndForget.h"
#include "engine/core/Log.h"
#include "engine/prefs/Preferences.h"

namespace Permisa {

SimulatedCmpService::SimulatedCmpService(Engine::Prefs::Preferences& preferences, Settings settings)
    : _preferences(preferences), _settings(std::move(settings))
{
}

SimulatedCmpService::~SimulatedCmpService()
{
    *_alive = false;
}

void SimulatedCmpService::Initialize(std::function<void(const CmpReadyStatus&)> onReady,
                                     std::function<void(const std::string&)> onError)
{
    Engine::Async::FireAndForget(ReadyAfterDelay(this, _alive, std::move(onReady), std::move(onError)));
}

// Static, with the flag passed by value, so the coroutine's own copy can still be read after the
// service is gone.
Engine::Async::Task<> SimulatedCmpService::ReadyAfterDelay(SimulatedCmpService* self, std::shared_ptr<bool> alive,
                                                           std::function<void(const CmpReadyStatus&)> onReady,
                                                           std::function<void(const std::string&)> onError)
{
    co_await Engine::Async::GameDelay(self->_settings.ReadyDelaySeconds);
    if (!*alive) {
        co_return;
    }
    // SettingsId is empty by default, so Configure must supply one before the delay ends or the
    // error path is taken.
    if (self->_settings.FailInitialization || self->_options.SettingsId.empty()) {
        if (onError) {
            onError("simulated initialisation failure");
        }
        co_return;
    }
    self->_initialized = true;
    CmpReadyStatus status;
    // With no stored session both ShouldCollectConsent and BannerRequired are true; once the key
    // exists both are false.
    status.ShouldCollectConsent = !self->_preferences.HasKey(SessionKey);
    status.Consents = self->_settings.Consents;
    status.BannerRequired = status.ShouldCollectConsent;
    status.CountryCode = self->_settings.CountryCode;
    status.RegionCode = self->_settings.RegionCode;
    if (onReady) {
        onReady(status);
    }
}

void SimulatedCmpService::ShowFirstLayer(std::function<void(const std::vector<CmpConsent>&)> onDismiss)
{
    // Counts requests to show the banner, even if the service is destroyed before the answer.
    ++_bannersShown;
    Engine::Core::Log::Debug("[Simulated CMP] banner shown");
    Engine::Async::FireAndForget(AnswerBanner(this, _alive, std::move(onDismiss)));
}

Engine::Async::Task<> SimulatedCmpService::AnswerBanner(SimulatedCmpService* self, std::shared_ptr<bool> alive,
                                                        std::function<void(const std::vector<CmpConsent>&)> onDismiss)
{
    co_await Engine::Async::NextFrame{};
    if (!*alive) {
        co_return;
    }
    // Saved before the callback runs, so code started from the callback already finds the session
    // answered.
    self->_preferences.SetInt(SessionKey, 1);
    self->_preferences.Save();
    if (onDismiss) {
        onDismiss(self->_settings.Consents);
    }
}

// Calls onSuccess before returning and ignores the error callback. The initialized state is left
// as it was.
void SimulatedCmpService::ClearUserSession(std::function<void()> onSuccess, std::function<void(const std::string&)>)
{
    _preferences.DeleteKey(SessionKey);
    _preferences.Save();
    if (onSuccess) {
        onSuccess();
    }
}

} // namespace Permisa
