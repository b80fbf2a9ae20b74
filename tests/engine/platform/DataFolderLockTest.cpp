/*
 * Checks that a DataFolderLock admits one holder per folder: a second one throws
 * DataFolderInUseError even inside the same process, another folder stays free, and destroying the
 * holder opens the folder again. The lock lasts as long as its object, so the test keeps it in an
 * optional and ends it with reset.
 */
#include "engine/platform/DataFolderLock.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

namespace {

using Engine::Platform::DataFolderInUseError;
using Engine::Platform::DataFolderLock;
namespace fs = std::filesystem;

fs::path TestFolder(const char* name)
{
    // The process id keeps parallel runs apart. The folder is removed but not made, because making
    // it is the lock's job.
    const fs::path folder = fs::temp_directory_path() / ("orv-lock-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(folder);
    return folder;
}

TEST(DataFolderLockTest, OneHolderPerFolderUntilItLetsGo)
{
    const fs::path folder = TestFolder("one");
    const fs::path other = TestFolder("other");
    std::optional<DataFolderLock> held(std::in_place, folder);
    EXPECT_TRUE(fs::exists(folder / DataFolderLock::FileName)) << "the folder is made when missing";
    try {
        DataFolderLock second(folder);
        ADD_FAILURE() << "a second holder was let in";
    } catch (const DataFolderInUseError& error) {
        EXPECT_EQ(error.Folder(), folder);
        EXPECT_NE(std::string(error.what()).find("'" + folder.string() + "'"), std::string::npos) << error.what();
    }
    EXPECT_NO_THROW(DataFolderLock{other}) << "another folder is free";

    // The file stays behind but the lock goes with its holder: the next run gets in.
    held.reset();
    EXPECT_NO_THROW(DataFolderLock{folder});
    fs::remove_all(folder);
    fs::remove_all(other);
}

} // namespace
