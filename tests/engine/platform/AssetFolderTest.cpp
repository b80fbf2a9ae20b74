/*
 * Checks the order in which AssetFolder::Resolve picks a folder: the flag if one is given, then
 * the assets folder beside the binary, then the shared one under the install prefix, then the
 * build folder. The tests build real trees under the temporary folder, where one small file makes
 * a folder count as a pack, and pass the paths in, so the result does not depend on where the test
 * binary lies. Failures are judged by the text of the thrown runtime_error.
 */
#include "engine/platform/AssetFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;
using Engine::Platform::AssetFolder;

class AssetFolderTest : public ::testing::Test {
protected:
    fs::path root;

    void SetUp() override
    {
        root = fs::temp_directory_path() /
               ("orv-asset-folder-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that was killed never reaches TearDown, so an old tree goes first; a pack left in
        // it could win a search that expects none.
        fs::remove_all(root);
        fs::create_directories(root / "prefix" / "bin");
    }
    void TearDown() override { fs::remove_all(root); }

    static void MakePack(const fs::path& folder)
    {
        fs::create_directories(folder / "Scenes");
        std::ofstream(folder / "Scenes" / "BuildList.json") << R"({"scenes": []})";
    }

    static std::string ErrorOf(const std::optional<fs::path>& flag, const fs::path& bin, const fs::path& build)
    {
        try {
            AssetFolder::Resolve(flag, bin, build);
        } catch (const std::runtime_error& error) {
            return error.what();
        }
        // An empty string means that Resolve did not throw, and the searches for message text then
        // fail.
        return "";
    }
};

TEST_F(AssetFolderTest, TheInstalledLayoutBesideTheBinaryWinsOverTheBuildFolder)
{
    const fs::path bin = root / "prefix" / "bin";
    const fs::path build = root / "source" / "assets";
    // Packs are added from the lowest rank to the highest, so each new one must displace the
    // previous answer while the older packs still exist.
    MakePack(build);
    EXPECT_EQ(AssetFolder::Resolve(std::nullopt, bin, build), build);
    MakePack(root / "prefix" / "share" / "orv" / "assets");
    EXPECT_EQ(AssetFolder::Resolve(std::nullopt, bin, build), root / "prefix" / "share" / "orv" / "assets");
    MakePack(bin / "assets");
    EXPECT_EQ(AssetFolder::Resolve(std::nullopt, bin, build), bin / "assets");
}

TEST_F(AssetFolderTest, TheFlagIsTakenAsGivenAndAWrongOneIsAnError)
{
    const fs::path bin = root / "prefix" / "bin";
    MakePack(bin / "assets");
    MakePack(root / "mine");
    EXPECT_EQ(AssetFolder::Resolve(root / "mine", bin, ""), root / "mine");

    // A folder without the pack (an empty one, a typo) does not fall back to another pack.
    fs::create_directories(root / "empty");
    const std::string error = ErrorOf(root / "empty", bin, "");
    EXPECT_NE(error.find("assets not found at " + (root / "empty").string()), std::string::npos) << error;
    EXPECT_NE(error.find("--assets"), std::string::npos) << error;
}

TEST_F(AssetFolderTest, NoPackAnywhereNamesEveryPlaceLookedAt)
{
    const fs::path bin = root / "prefix" / "bin";
    const std::string error = ErrorOf(std::nullopt, bin, root / "gone");
    // Starting rfind at position 0 lets it match at the very start only, so this checks a prefix.
    EXPECT_EQ(error.rfind("assets not found at ", 0), 0u) << error;
    for (const auto& place : {bin / "assets", root / "prefix" / "share" / "orv" / "assets", root / "gone"}) {
        EXPECT_NE(error.find(place.string()), std::string::npos) << place << " in " << error;
    }
}

TEST_F(AssetFolderTest, TheRunningBinaryHasAFolder)
{
    EXPECT_TRUE(fs::is_directory(AssetFolder::ExecutableFolder()));
}

} // namespace
