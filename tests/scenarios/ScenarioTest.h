#pragma once

// A scenario test: a data folder of its own, removed after the test, and the landscape phone screen the
// scenarios play on.
#include "engine/camera/Camera.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

namespace Scenario {

class ScenarioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/orv-scenario-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dataFolder = pattern;
        Engine::Camera::Camera::SetScreenSize(screen);
    }
    void TearDown() override { std::filesystem::remove_all(dataFolder); }

    const glm::vec2 screen{1920.0f, 1080.0f};
    std::filesystem::path dataFolder;
};

} // namespace Scenario
