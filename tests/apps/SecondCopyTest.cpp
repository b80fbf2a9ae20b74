#include "engine/platform/DataFolderLock.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int Status = -1;
    std::string Output;
};

// Runs the game binary with the arguments, stdout and stderr together.
Outcome RunGame(const std::string& arguments)
{
    Outcome outcome;
    const std::string command = std::string(ORV_BINARY) + " " + arguments + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return outcome;
    }
    std::array<char, 4096> buffer{};
    while (const std::size_t read = std::fread(buffer.data(), 1, buffer.size(), pipe)) {
        outcome.Output.append(buffer.data(), read);
    }
    const int status = ::pclose(pipe);
    outcome.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

// A second copy of the game on a data folder that one already uses stops at once, says which folder is
// in use and leaves the first copy's files alone.
TEST(SecondCopyTest, ASecondGameOnOneDataFolderExitsNamingTheFolder)
{
    const fs::path folder = fs::temp_directory_path() / ("orv-second-copy-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    {
        const Engine::Platform::DataFolderLock first(folder);
        const Outcome second = RunGame("--headless --frames 5 --data '" + folder.string() + "'");
        EXPECT_NE(second.Status, 0) << second.Output;
        // Built piece by piece: "'" + path + "'" trips g++ 12's -Werror=restrict false positive at -O3.
        std::string quoted = "'";
        quoted += folder.string();
        quoted += '\'';
        EXPECT_NE(second.Output.find(quoted), std::string::npos) << second.Output;
        EXPECT_NE(second.Output.find("in use"), std::string::npos) << second.Output;
        EXPECT_FALSE(fs::exists(folder / "prefs.json"));
    }
    // Once the first copy is gone the folder is free again.
    const Outcome later = RunGame("--headless --frames 5 --data '" + folder.string() + "'");
    EXPECT_EQ(later.Status, 0) << later.Output;
    fs::remove_all(folder);
}

} // namespace
