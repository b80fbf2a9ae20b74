/*
 * Runs a scene change as a chain of coroutines: Show raises the cover and starts LoadRoutine,
 * which loads the scene and ends in CloseRoutine, which activates it and hides the cover. Each
 * Show takes a new number from _routine, and both coroutines compare theirs after every wait, so
 * only the latest one goes on touching the screen.
 */
#include "ui/LoadingScreen.h"

#include "engine/async/Awaitables.h"
#include "engine/async/FireAndForget.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/WeakRef.h"
#include "engine/serialize/FieldVisitor.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/LoadingBarView.h"

namespace Orv::Ui {

using Engine::Async::Task;
using Engine::Core::Time;

namespace {
constexpr float RestartAbove = 0.8f;
constexpr double DrawCoverFirst = 0.3;
constexpr float FractionDone = 0.95f;
constexpr int StepsBetweenChecks = 6;
constexpr int StepsAfterFull = 10;
constexpr double BeforeHide = 0.2;
}

void LoadingScreen::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor("MainLoadingScreen", _mainLoadingScreen);
    visitor("SecondaryLoadingScreen", _secondaryLoadingScreen);
    visitor("Background", _background);
    visitor("Logo", _logo);
    visitor("LoadingBarView", _loadingBarView);
    visitor("LoadingDots", _loadingDots);
    visitor("FailureText", _failureText);
    visitor("SimulatedLoadingTime", _simulatedLoadingTime);
}

void LoadingScreen::Awake()
{
    // The cover must survive the scene change it performs, or its routine would stop halfway.
    Engine::Scene::SceneManager::DontDestroyOnLoad(GetGameObject());
}

float LoadingScreen::Progress() const
{
    return _loadingBarView != nullptr ? _loadingBarView->Progress() : 0.0f;
}

void LoadingScreen::SetProgress(float value)
{
    if (_loadingBarView != nullptr) {
        _loadingBarView->SetProgress(value);
    }
}

void LoadingScreen::NextDots()
{
    if (_loadingDots == nullptr) {
        return;
    }
    const std::string& dots = _loadingDots->GetText();
    // Cycles through one, two and three dots; any other text restarts at one.
    _loadingDots->SetText(dots == "." ? ".." : dots == ".." ? "..." : ".");
}

void LoadingScreen::ShowFailure(const std::string& step, const std::string& reason)
{
    GetGameObject().SetActive(true);
    if (_loadingDots != nullptr) {
        _loadingDots->GetGameObject().SetActive(false);
    }
    if (_failureText != nullptr) {
        _failureText->SetText("Start-up failed at step \"" + step + "\":\n" + reason);
        _failureText->GetGameObject().SetActive(true);
    }
}

// A text left in an inactive label does not count as a failure.
std::string LoadingScreen::FailureText() const
{
    return _failureText != nullptr && _failureText->GetGameObject().ActiveSelf() ? _failureText->GetText()
                                                                                  : std::string();
}

double LoadingScreen::StepSpeed() const
{
    // Equals the bar's own default step, so the waits keep their length without a bar.
    return _loadingBarView != nullptr ? _loadingBarView->ProgressStepSpeed() : 0.05;
}

// Lets the bar move forward only, so a lower loading percentage never pulls it back.
void LoadingScreen::UpdateLoadingState(float progress)
{
    if (progress > Progress()) {
        SetProgress(progress);
    }
}

void LoadingScreen::SetCoverActive(bool active)
{
    GetGameObject().SetActive(active);
}

void LoadingScreen::LoadScene(const std::string& sceneReference, bool showStartScreen)
{
    LoadingScreenData data;
    data.SceneReference = sceneReference;
    data.ShowStartScreen = showStartScreen;
    Show(data);
}

void LoadingScreen::Show(const LoadingScreenData& data)
{
    // A bar left full by the previous load restarts at 0, while one at 0.5 from an interrupted
    // load carries on from there.
    if (Progress() > RestartAbove) {
        SetProgress(0.0f);
    }
    GetGameObject().SetActive(true);
    if (_background != nullptr) {
        _background->Sprite = data.ShowStartScreen ? _mainLoadingScreen : _secondaryLoadingScreen;
    }
    if (_logo != nullptr) {
        _logo->SetActive(data.ShowStartScreen);
    }
    _busy = true;
    // Taking a new number makes any routine still waiting stop at its next check.
    Engine::Async::FireAndForget(LoadRoutine(this, ++_routine, data.SceneReference));
}

// The scene name is taken by value because the caller's data may be gone after the first wait.
Task<> LoadingScreen::LoadRoutine(LoadingScreen* self, std::uint64_t routine, std::string scene)
{
    Engine::Scene::WeakRef<LoadingScreen> alive(self);
    // Tests the weak reference first, since self may be read only while the screen exists.
    const auto current = [&] { return alive && self->_routine == routine; };
    co_await Engine::Async::GameDelay(DrawCoverFirst);
    if (!current()) {
        co_return;
    }
    // Gives back the handle of the previous load before it is overwritten.
    if (self->_handle.IsValid()) {
        self->_handle.Release();
    }
    self->_handle = Engine::Assets::SceneLoader::LoadSceneAsync(scene, Engine::Scene::LoadSceneMode::Single, false, 100);
    self->_startTime = Time::TimeSinceStart();
    const auto elapsed = [&] { return Time::TimeSinceStart() - self->_startTime; };
    // Ends at 95 percent or when the minimum time is over, whichever comes first. With the default
    // step a check comes every 6 x 0.05 = 0.3 of game time.
    while (self->_handle.PercentComplete() < FractionDone && elapsed() < self->_simulatedLoadingTime) {
        self->UpdateLoadingState(self->_handle.PercentComplete());
        co_await Engine::Async::GameDelay(StepsBetweenChecks * self->StepSpeed());
        if (!current()) {
            co_return;
        }
    }
    self->UpdateLoadingState(1.0f);
    // Waits out the rest of the minimum time: a load done after 0.6 holds the cover until 1.5 by
    // default.
    while (elapsed() < self->_simulatedLoadingTime) {
        co_await Engine::Async::GameDelay(self->StepSpeed());
        if (!current()) {
            co_return;
        }
    }
    co_await Engine::Async::GameDelay(StepsAfterFull * self->StepSpeed());
    if (!current()) {
        co_return;
    }
    // The first loop may have ended on time alone, so the load can still be unfinished here and
    // must complete before activation.
    self->_handle.WaitForCompletion();
    co_await Engine::Async::NextFrame{};
    if (!current()) {
        co_return;
    }
    co_await CloseRoutine(self, routine);
}

Task<> LoadingScreen::CloseRoutine(LoadingScreen* self, std::uint64_t routine)
{
    Engine::Scene::WeakRef<LoadingScreen> alive(self);
    // A copy of the handle stays valid in this coroutine even if the screen is destroyed or starts
    // another load during activation.
    auto handle = self->_handle;
    Engine::Scene::Scene* loaded = co_await handle.ActivateAsync();
    if (!alive || self->_routine != routine) {
        co_return;
    }
    self->_sceneResult = loaded;
    co_await Engine::Async::GameDelay(BeforeHide);
    // An outdated routine leaves the cover and _busy alone, as they now belong to the newer Show.
    if (!alive || self->_routine != routine) {
        co_return;
    }
    self->_busy = false;
    self->GetGameObject().SetActive(false);
}

} // namespace Orv::Ui
