/*
 * Splits initialisation in two so a test can act between the request and its completion.
 * CompleteInit sets the state first, then runs the stored callback, which can therefore read the
 * result through IsInitialized.
 */
#pragma once

#include "engine/services/ISocialService.h"

#include <string>
#include <vector>

namespace Engine::Services {

// Test double: Init keeps its callback until the test completes it with CompleteInit.
class RecordingSocialService final : public ISocialService {
public:
    [[nodiscard]] bool IsInitialized() const override { return Initialized; }
    void Init(std::function<void()> onInitComplete) override
    {
        Calls.push_back("Init");
        _pending = std::move(onInitComplete);
    }
    void ActivateApp() override { Calls.push_back("ActivateApp"); }

    void CompleteInit(bool succeeded)
    {
        Initialized = succeeded;
        // Taken out before it runs, so a callback that calls Init again does not have its new
        // callback cleared.
        auto callback = std::move(_pending);
        _pending = nullptr;
        if (callback) {
            callback();
        }
    }

    bool Initialized = false;
    std::vector<std::string> Calls;

private:
    std::function<void()> _pending;
};

} // namespace Engine::Services
