#pragma once

#include "engine/services/IAdMediationService.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace Engine::Core {
class FrameLoop;
}

namespace Engine::Services {

class ServiceLog;

// The desktop stand-in for the mediation SDK. It keeps its own clock, advanced by Tick (or every frame
// by the unscaled delta once attached to a frame loop), and answers the way the real SDK does: after
// a delay and only through its notifications, never inside the call that asked.
class SimulatedAdMediationService final : public IAdMediationService {
public:
    enum class ShowOutcome { Watched, ClosedEarly, DisplayFailed };

    struct Settings {
        double InitDelaySeconds = 0.5;
        double LoadDelaySeconds = 1.0;
        double VideoSeconds = 2.0;
        // The next this many loads fail; later ones succeed.
        int FailingLoads = 0;
        bool EveryLoadFails = false;
        ShowOutcome Outcome = ShowOutcome::Watched;
    };

    static constexpr int LoadErrorNoFill = 204;
    static constexpr int ErrorNotInitialized = -1;
    static constexpr int DisplayErrorNotReady = -2;
    static constexpr int DisplayErrorFailed = -3;

    SimulatedAdMediationService() = default;
    explicit SimulatedAdMediationService(Settings settings, ServiceLog* log = nullptr);
    ~SimulatedAdMediationService() override;
    SimulatedAdMediationService(const SimulatedAdMediationService&) = delete;
    SimulatedAdMediationService& operator=(const SimulatedAdMediationService&) = delete;

    void SetSdkKey(std::string_view sdkKey) override;
    void InitializeSdk() override;
    [[nodiscard]] bool IsInitialized() const override { return _initialized; }
    void LoadRewardedAd(std::string_view adUnitId) override;
    [[nodiscard]] bool IsRewardedAdReady(std::string_view adUnitId) const override;
    void ShowRewardedAd(std::string_view adUnitId) override;

    Settings& Configure() { return _settings; }
    const std::string& SdkKey() const { return _sdkKey; }

    void Tick(double seconds);
    void AttachTo(Engine::Core::FrameLoop& loop);
    void Detach();

private:
    struct Scheduled {
        double Due;
        std::uint64_t Order;
        std::function<void()> Action;
    };

    Settings _settings{};
    ServiceLog* _log = nullptr;
    std::string _sdkKey;
    bool _initializing = false;
    bool _initialized = false;
    std::set<std::string, std::less<>> _loading;
    std::set<std::string, std::less<>> _ready;
    std::vector<Scheduled> _scheduled;
    double _now = 0.0;
    std::uint64_t _order = 0;
    Engine::Core::FrameLoop* _loop = nullptr;
    std::uint64_t _loopHandle = 0;

    void After(double seconds, std::function<void()> action);
    void Record(std::string_view call, std::string_view unit = {});
};

} // namespace Engine::Services
