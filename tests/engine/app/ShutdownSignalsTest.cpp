/*
 * Checks that SIGINT and SIGTERM end a headless application in an orderly way: the quit listener
 * runs once, Run returns 0 and the signal stays readable afterwards. Handlers and the recorded
 * request are process-wide, so tests install them first and uninstall them at the end.
 */
#include "engine/app/Application.h"
#include "engine/app/HeadlessBackend.h"
#include "engine/app/ShutdownSignals.h"

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Engine::App;

class ShutdownSignalsTest : public ::testing::TestWithParam<int> {
protected:
    void TearDown() override { ShutdownSignals::Uninstall(); }
};

TEST_P(ShutdownSignalsTest, HeadlessRunQuitsCleanlyWithExitCodeZero)
{
    ShutdownSignals::Install();
    std::vector<std::string> events;
    int code = -1;
    {
        Application app(std::make_unique<HeadlessBackend>());
        app.AddQuitListener([&] { events.push_back("quit"); });
        int frames = 0;
        app.Loop().Add(Engine::Core::FramePhase::Update, [&] {
            // std::raise returns after the handler has run, so the request is recorded inside the
            // third frame. Run finishes that frame and starts no fourth, which the count after Run
            // confirms.
            if (++frames == 3) {
                std::raise(GetParam());
            }
        });
        code = app.Run();
        EXPECT_EQ(frames, 3);
    }
    EXPECT_EQ(code, 0);
    EXPECT_EQ(events, std::vector<std::string>{"quit"});
    EXPECT_EQ(ShutdownSignals::Signal(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Signals, ShutdownSignalsTest, ::testing::Values(SIGINT, SIGTERM),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // Gives the generated tests readable names in place of parameter
                             // indexes.
                             return std::string(info.param == SIGINT ? "Interrupt" : "Terminate");
                         });

TEST(ShutdownSignalsInstallTest, ASecondInstallForgetsAnEarlierRequest)
{
    ShutdownSignals::Install();
    std::raise(SIGTERM);
    ASSERT_TRUE(ShutdownSignals::Requested());
    ShutdownSignals::Install();
    EXPECT_FALSE(ShutdownSignals::Requested());
    // The handler is back in place after the first one reset it: this one is caught too.
    std::raise(SIGINT);
    EXPECT_EQ(ShutdownSignals::Signal(), SIGINT);
    ShutdownSignals::Uninstall();
}

} // namespace
