/*
 * Writes the calls as text into one list, so a test can check arguments and the order across
 * methods together. InitSdk with k and a, for example, is kept as "InitSdk(k, a)".
 */
#pragma once

#include "engine/services/IAttributionService.h"

#include <string>
#include <vector>

namespace Engine::Services {

// Test double: keeps every call as a line "Call(argument, ...)".
class RecordingAttributionService final : public IAttributionService {
public:
    void InitSdk(std::string_view developerKey, std::string_view applicationId) override
    {
        Calls.push_back("InitSdk(" + std::string(developerKey) + ", " + std::string(applicationId) + ")");
    }
    void SetCustomerUserId(std::string_view userId) override
    {
        Calls.push_back("SetCustomerUserId(" + std::string(userId) + ")");
    }
    void StartSdk() override { Calls.push_back("StartSdk()"); }

    std::vector<std::string> Calls;
};

} // namespace Engine::Services
