/*
 * Simulates rewarded ads with timed coroutines instead of an SDK. Loading and showing each start a
 * detached routine that waits in game time and reaches the controller only through a weak
 * reference, so destroying the controller during the wait drops the callback. The callbacks of a
 * show are kept in members, while the load callback travels inside its routine.
 */
#include "core/services/NullAdController.h"

#include "engine/async/Awaitables.h"
#include "engine/async/FireAndForget.h"
#include "engine/serialize/FieldVisitor.h"

namespace Orv::Core {

void NullAdController::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor("AdImage", _adImage);
    visitor("AdTime", _adTime);
    visitor("LoadingTime", _loadingTime);
}

void NullAdController::Start()
{
    SetAdImageShown(false);
}

void NullAdController::ShowRewarded(std::function<void()> onShowed, std::function<void()> onFailed)
{
    _onSuccess = std::move(onShowed);
    _onFail = std::move(onFailed);
    Engine::Async::FireAndForget(ShowRoutine(this, _adTime));
}

void NullAdController::TryLoadAd(std::function<void()> onLoaded)
{
    Engine::Async::FireAndForget(LoadRoutine(this, _loadingTime, std::move(onLoaded)));
}

bool NullAdController::IsAdImageShown() const
{
    const auto* image = _adImage.Get();
    return image != nullptr && image->ActiveSelf();
}

void NullAdController::SetAdImageShown(bool shown)
{
    if (auto* image = _adImage.Get()) {
        image->SetActive(shown);
    }
}

Engine::Async::Task<> NullAdController::LoadRoutine(Engine::Scene::WeakRef<NullAdController> self, float seconds,
                                                    std::function<void()> onLoaded)
{
    co_await Engine::Async::GameDelay(seconds);
    // The controller may have gone with its object while the routine waited.
    if (NullAdController* controller = self.Get()) {
        // Set before the callback runs, so that a handler asking IsRewardReady already sees true.
        controller->_ready = true;
        if (onLoaded) {
            onLoaded();
        }
    }
}

Engine::Async::Task<> NullAdController::ShowRoutine(Engine::Scene::WeakRef<NullAdController> self, float seconds)
{
    if (NullAdController* controller = self.Get()) {
        controller->SetAdImageShown(true);
    }
    co_await Engine::Async::GameDelay(seconds);
    // Looked up afresh, because the pointer taken before the wait may dangle by now.
    NullAdController* controller = self.Get();
    if (controller == nullptr) {
        co_return;
    }
    controller->SetAdImageShown(false);
    // A copy, because the callback may call ShowRewarded, which would overwrite the member while
    // it runs.
    auto onSuccess = controller->_onSuccess;
    if (onSuccess) {
        onSuccess();
    }
}

} // namespace Orv::Core
