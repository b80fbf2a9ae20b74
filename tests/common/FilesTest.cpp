/*
 * Checks the common helpers for finding and writing files, loading XML, building identifiers and
 * choosing a platform factory. File tests work in a temporary folder of their own, while the
 * upward search is also run with injected listers, so that directory order and errors can be
 * controlled without a real disk. Some tests change the process-wide ApplicationInfo and put it
 * back at the end, because later tests in the same process read the same object.
 */
#include "common/ApplicationInfo.h"
#include "common/Directories.h"
#include "common/Errors.h"
#include "common/Files.h"
#include "common/Identity.h"
#include "common/Platform.h"
#include "common/PlatformFactory.h"
#include "common/Xml.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <unistd.h>

namespace {

using namespace Quorin::Common;
using Engine::Core::LogCapture;
using Engine::Core::LogLevel;
namespace fs = std::filesystem;

// The folder name joins process id and test name, so parallel runs do not share files. Removing it
// before creating it clears anything left by an earlier run that had the same id.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = fs::temp_directory_path() /
               ("orv-files-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path root;
};

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as an empty
// string, so comparing with expected text still fails.
std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The number is how many parents may be climbed. From a/b, one level reaches a and misses Plugins,
// while two reach the root folder. The XML file lies a further folder down, so everything below a
// visited directory is searched. A negative level or an empty start finds nothing.
TEST_F(FilesTest, UpwardSearchFindsBelowTheStartOrItsAncestors)
{
    fs::create_directories(root / "a" / "b" / "c");
    fs::create_directories(root / "Plugins" / "deep");
    // The stream is a temporary, so the file is written and closed by the end of this statement,
    // before any search looks for it.
    std::ofstream(root / "Plugins" / "deep" / "config.xml") << "<x/>";
    const auto start = (root / "a" / "b").string();

    EXPECT_EQ(Directories::Find(start, "c", 0), (SearchResult{true, (root / "a" / "b" / "c").string()}));
    EXPECT_FALSE(Directories::Find(start, "Plug*", 1).IsFound);
    EXPECT_EQ(Directories::Find(start, "Plug?ns", 2), (SearchResult{true, (root / "Plugins").string()}));
    EXPECT_EQ(Files::Find(start, "*.xml", 2), (SearchResult{true, (root / "Plugins" / "deep" / "config.xml").string()}));
    EXPECT_EQ(Files::Find(start, "*.xml", -1), SearchResult{});
    EXPECT_EQ(Files::Find("", "*.xml", 3), SearchResult{});

    // The plugin and asset searches take their start from this shared path, so it is pointed at
    // the test folder and reset afterwards.
    ApplicationInfo::Current().DataPath = root;
    EXPECT_TRUE(Files::FindInPlugins("config.*").IsFound);
    EXPECT_TRUE(Files::FindInAssets("config.xml").IsFound);
    ApplicationInfo::Current().DataPath = ORV_ASSETS_DIR;
}

TEST(UpwardSearchTest, LevelsCountDirectoriesAndAccessDeniedIsLoggedAndPassed)
{
    std::vector<std::string> listed;
    // Returning no match makes the search climb as far as it may, so the list shows every
    // directory visited. Starting at the root it holds one entry, although two levels were
    // allowed.
    const auto recording = [&](const std::string& directory, std::string_view, FileSystemLister::Kind) {
        listed.push_back(directory);
        return std::vector<std::string>{};
    };
    Directories::Find("/x/y", "*", 2, recording);
    EXPECT_EQ(listed, (std::vector<std::string>{"/x/y", "/x", "/"}));
    listed.clear();
    Directories::Find("/", "*", 2, recording);
    EXPECT_EQ(listed, (std::vector<std::string>{"/"}));

    LogCapture log;
    // Refuses the start directory and answers for any other, so a result of /x/found shows that
    // the search went on to the parent after logging the error.
    const auto denying = [](const std::string& directory, std::string_view, FileSystemLister::Kind) {
        if (directory == "/x/y") {
            throw fs::filesystem_error("listing", directory, std::make_error_code(std::errc::permission_denied));
        }
        return std::vector<std::string>{directory + "/found"};
    };
    EXPECT_EQ(Files::Find("/x/y", "*", 1, denying), (SearchResult{true, "/x/found"}));
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[Files] Access denied to directory: /x/y"));
    Directories::Find("/x/y", "*", 0, denying);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[Directories] Access denied to directory: /x/y"));

    // Unlike a denied access, another file system error must reach the caller. The return type is
    // spelled out because the body returns nothing to deduce it from.
    const auto broken = [](const std::string& directory, std::string_view, FileSystemLister::Kind) -> std::vector<std::string> {
        throw fs::filesystem_error("listing", directory, std::make_error_code(std::errc::io_error));
    };
    EXPECT_THROW(Files::Find("/x", "*", 0, broken), fs::filesystem_error);
}

// A star may stand for nothing at all, as at the end of a*c* or for the empty name, while a
// question mark takes one character. The pattern has to cover the whole name, so a? does not match
// abc.
TEST(UpwardSearchTest, NamePatterns)
{
    EXPECT_TRUE(FileSystemLister::Matches("config.xml", "*.xml"));
    EXPECT_TRUE(FileSystemLister::Matches("a", "?"));
    EXPECT_TRUE(FileSystemLister::Matches("abc", "a*c*"));
    EXPECT_FALSE(FileSystemLister::Matches("abc", "a?"));
    EXPECT_FALSE(FileSystemLister::Matches("config.xmlx", "*.xml"));
    EXPECT_TRUE(FileSystemLister::Matches("", "*"));
}

TEST_F(FilesTest, ReplaceAllTextMakesTheFolderAndChecksTheName)
{
    const auto file = root / "new" / "dir" / "notes.txt";
    Files::ReplaceAllText(file.string(), "first");
    Files::ReplaceAllText(file.string(), "ünï");
    EXPECT_EQ(Read(file), "ünï");
    Files::ReplaceAllText((root / "other").string(), "two.txt", "2");
    EXPECT_EQ(Read(root / "other" / "two.txt"), "2");

    // Appending an empty part leaves a trailing separator, which makes a path with a folder but no
    // file name.
    const auto folderOnly = (root / "made" / "").string();
    // Caught by hand because the message is checked as well as the type. The folder is expected to
    // exist afterwards, so it is made before the name is checked.
    try {
        Files::ReplaceAllText(folderOnly, "x");
        FAIL();
    } catch (const ArgumentException& error) {
        EXPECT_EQ(std::string(error.what()), "File name is null or empty. Path: " + folderOnly);
    }
    EXPECT_TRUE(fs::is_directory(root / "made"));
    // A name of blanks counts as missing. The three paths after it have no usable parent folder,
    // which is reported with a different exception type.
    EXPECT_THROW(Files::ReplaceAllText((root / "   ").string(), "x"), ArgumentException);
    EXPECT_THROW(Files::ReplaceAllText("notes.txt", "x"), InvalidOperationException);
    EXPECT_THROW(Files::ReplaceAllText("/", "x"), InvalidOperationException);
    EXPECT_THROW(Files::ReplaceAllText("", "x"), InvalidOperationException);
}

// A missing file gives an empty document and creates its folder, but the file itself is not
// written. Malformed XML and a path without a folder are errors, not reasons to start afresh.
TEST_F(FilesTest, XmlGetOrCreate)
{
    const auto path = root / "settings.xml";
    std::ofstream(path) << "<settings><volume>3</volume></settings>";
    auto document = Xml::GetOrCreate(path.string());
    EXPECT_EQ(document->child("settings").child("volume").text().as_int(), 3);

    const auto fresh = root / "later" / "new.xml";
    auto created = Xml::GetOrCreate(fresh.string());
    EXPECT_FALSE(created->first_child());
    EXPECT_TRUE(fs::is_directory(root / "later"));
    EXPECT_FALSE(fs::exists(fresh));

    std::ofstream(root / "bad.xml") << "<open>";
    EXPECT_THROW(Xml::GetOrCreate((root / "bad.xml").string()), XmlException);
    EXPECT_THROW(Xml::GetOrCreate("orphan.xml"), DirectoryNotFoundException);
}

namespace N {
struct T {};
} // namespace N

// Names are trimmed first, then joined with underscores. Hyphens, blanks, dots and commas turn
// into underscores, while a plus sign stays. A blank prefix or an empty suffix is left out
// together with its separator, so no stray underscore appears at either end.
TEST(IdentityTest, UniqueIdsFromCompanyProductAndTypeNames)
{
    auto& info = ApplicationInfo::Current();
    // This is a copy, not a reference, so the assignment at the end of the test can restore every
    // field.
    const auto saved = info;
    info.CompanyName = "  A-B ";
    info.ProductName = "C D\t";
    EXPECT_EQ(Identity::CompanyName(), "A-B");
    EXPECT_EQ(Identity::ProductName(), "C D");
    EXPECT_EQ(Identity::Value(), "A-B_C D");

    EXPECT_EQ(Identity::GetUniqueId("N.T", std::string("p"), std::nullopt), "p_A_B_C_D_N_T");
    EXPECT_EQ(Identity::GetUniqueId("N.T", std::string(" "), std::string("")), "A_B_C_D_N_T");
    EXPECT_EQ(Identity::GetUniqueId("N.T", std::nullopt, std::string(" s.1 ")), "A_B_C_D_N_T_s_1");
    EXPECT_EQ(Identity::GetUniqueId("N.Outer+Inner,x", std::nullopt, std::nullopt), "A_B_C_D_N_Outer+Inner_x");
    // The C++ scope separator comes out as a dot, and the enclosing anonymous namespace remains
    // part of the name.
    EXPECT_EQ(Identity::FullName(typeid(N::T)), "(anonymous namespace).N.T");
    info = saved;
}

struct Answer final : IFactory<int> {
    explicit Answer(int value) : Value(value) {}
    int Create() override { return Value; }
    int Value;
};

struct ForThisPlatform final : PlatformFactory<int> {
    explicit ForThisPlatform(std::shared_ptr<IFactory<int>> current) : PlatformFactory<int>(std::move(current)) {}
};

TEST(PlatformTest, FactsAnswerForTheDesktopThisRunsOnAndTheFactoryForIt)
{
    // Checked while compiling, so a build for another platform stops here instead of failing at
    // run time.
    static_assert(Platform::IsDesktop && !Platform::IsAndroid && !Platform::IsIos && !Platform::IsEditor);
    EXPECT_EQ(ForThisPlatform(std::make_shared<Answer>(7)).Create(), 7);
    // A missing factory is refused in the constructor, before Create could be called on it.
    EXPECT_THROW(ForThisPlatform(nullptr), std::invalid_argument);
}

} // namespace
