/*
 * Exercises the consent manager from a test scene. Start wipes the preferences, starts the flow
 * and binds the buttons, while Update keeps the settings button in step with the manager. The
 * button actions capture nothing and fetch the manager instance when clicked, so they do not
 * depend on this component staying alive.
 */
#include "core/consent/TestUserConsent.h"

#include "core/consent/UserConsentManager.h"
#include "engine/async/FireAndForget.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/WeakRef.h"
#include "engine/serialize/FieldVisitor.h"
#include "engine/ui/Button.h"

namespace Permisa {

namespace {

// The log line comes after the co_await, so its appearance shows that ShowCmpFromSettings can be
// awaited to its end.
Engine::Async::Task<> AwaitSettingsBanner()
{
    co_await UserConsentManager::Instance().ShowCmpFromSettings();
    UserConsentManager::Log("Settings CMP awaited!");
}

} // namespace

void TestUserConsent::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor("SettingsButton", _settingsButton);
    visitor("CheckAttButton", _checkAttButton);
    visitor("ShowAttButton", _showAttButton);
    visitor("TryShowCmpButton", _tryShowCmpButton);
    visitor("ShowCmpButton", _showCmpButton);
    visitor("ShowCmpAwaitedButton", _showCmpAwaitedButton);
}

void TestUserConsent::Start()
{
    auto& manager = UserConsentManager::Instance();  // loads the settings and the localization
    if (auto* preferences = manager.Services().Preferences) {
        // Clears the whole preference store, not just the consent keys, and must come before
        // StartFlow so that the flow begins with no stored answers.
        preferences->DeleteAll();
        preferences->Save();
    }
    // The flow may end after this component has been destroyed. The weak reference then tests
    // false, so the message is still logged but the counter is not touched.
    Engine::Scene::WeakRef<TestUserConsent> alive(this);
    manager.StartFlow([alive] {
        UserConsentManager::Log("Finish callback!");
        if (alive) {
            ++alive.Get()->_flowsFinished;
        }
    });
    // Skips buttons the scene did not assign.
    const auto bind = [](Engine::Ui::Button* button, std::function<void()> action) {
        if (button != nullptr) {
            button->OnClick.AddListener(std::move(action));
        }
    };
    bind(_checkAttButton, [] {
        UserConsentManager::CheckATTStatus([](ATTManagerAuthorizationStatus status) {
            UserConsentManager::Log("ATT status: " + std::to_string(static_cast<int>(status)));
        });
    });
    // A click listener cannot await, so the task is handed to FireAndForget; the same holds for
    // the bindings below.
    bind(_showAttButton, [] { Engine::Async::FireAndForget(UserConsentManager::Instance().ShowAtt()); });
    bind(_tryShowCmpButton,
         [] { Engine::Async::FireAndForget(UserConsentManager::Instance().TryShowCmpIfNeverShown()); });
    bind(_showCmpButton, [] { Engine::Async::FireAndForget(UserConsentManager::Instance().ShowCmpFromSettings()); });
    bind(_showCmpAwaitedButton, [] { Engine::Async::FireAndForget(AwaitSettingsBanner()); });
}

void TestUserConsent::Update()
{
    if (_settingsButton != nullptr) {
        const bool show = UserConsentManager::Instance().NeedShowCmpButton();
        // The state is checked every frame, but SetActive is called only when it differs from the
        // wanted one.
        if (_settingsButton->ActiveSelf() != show) {
            _settingsButton->SetActive(show);
        }
    }
}

} // namespace Permisa
