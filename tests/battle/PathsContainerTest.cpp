// Path lookups of the level scene's paths container.
#include "battle/PathsContainer.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using Orv::Battle::PathsContainer;

TEST(PathsContainer, UnknownPathsAndPathsWithoutSectionsAreErrorsNamingThePath)
{
    PathsContainer paths;
    // "empty" has an id but no sections, so it gets past the id lookup and reaches the second
    // error, while "north" is not in the list at all.
    paths.Paths.push_back({"empty", {}});
    // Turns a missing exception into the text "no error", so it shows up as a plain text mismatch.
    const auto message = [&](const std::string& id) {
        try {
            (void)paths.GetPathGraphIds(id);
        } catch (const std::runtime_error& error) {
            return std::string(error.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(message("north"), "[Portal Init] There isn't path 'north' in PathContainer!");
    EXPECT_EQ(message("empty"), "[Portal Init] There isn't path sections for path 'empty' in PathContainer!");
}

} // namespace
