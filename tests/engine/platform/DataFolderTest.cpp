/*
 * Checks where DataFolder::Resolve puts the data: a non-empty override as given, then orv under an
 * absolute XDG_DATA_HOME, then .local/share/orv under HOME, and a folder named orv-data when
 * neither variable is there. The environment comes in as a lookup function, so the test never
 * changes the variables of its own process.
 */
#include "engine/platform/DataFolder.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using Engine::Platform::DataFolder;

TEST(DataFolderTest, OverrideThenXdgThenHome)
{
    struct Case {
        std::optional<std::filesystem::path> Override;
        std::map<std::string, std::string> Environment;
        std::filesystem::path Expected;
    };
    const Case cases[] = {
        {"/tmp/given", {{"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/p"}}, "/tmp/given"},
        {std::nullopt, {{"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/p"}}, "/xdg/orv"},
        {std::nullopt, {{"XDG_DATA_HOME", ""}, {"HOME", "/home/p"}}, "/home/p/.local/share/orv"},
        // A relative XDG_DATA_HOME is not to be used.
        {std::nullopt, {{"XDG_DATA_HOME", "rel"}, {"HOME", "/home/p"}}, "/home/p/.local/share/orv"},
        {std::filesystem::path(), {{"HOME", "/home/p"}}, "/home/p/.local/share/orv"},
    };
    for (const auto& c : cases) {
        // An unset variable gives nullopt and one set to nothing gives an empty string; Resolve
        // has to pass over both.
        const auto environment = [&](const char* name) -> std::optional<std::string> {
            const auto found = c.Environment.find(name);
            return found == c.Environment.end() ? std::nullopt : std::optional<std::string>(found->second);
        };
        EXPECT_EQ(DataFolder::Resolve(c.Override, environment), c.Expected);
    }
    const auto nothing = [](const char*) -> std::optional<std::string> { return std::nullopt; };
    // Just the last path element is compared, which leaves open where this fallback folder lies.
    EXPECT_EQ(DataFolder::Resolve(std::nullopt, nothing).filename(), "orv-data");
}

} // namespace
