/*
 * Checks the preferences store from its typed front down to the file on disk. Preferences loads
 * all values from a backend when it is built, changes them in memory and hands the whole map back
 * on Save. The file backend writes a temporary file and renames it to prefs.json, and on loading
 * it moves a file it cannot read aside. Tests replace its clock and its rename step to fix names,
 * force failures and choose the order of two writers. The last test checks that the application
 * saves when it ends.
 */
#include "engine/app/Application.h"
#include "engine/app/HeadlessBackend.h"
#include "engine/async/WallClock.h"
#include "engine/core/Log.h"
#include "engine/prefs/FilePreferencesBackend.h"
#include "engine/prefs/MemoryPreferencesBackend.h"
#include "engine/prefs/Preferences.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

using namespace Engine::Prefs;
using Engine::Async::WallClock;
using Engine::Core::LogCapture;
using Engine::Core::LogLevel;
namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are, so kept copies can be compared exactly. A file that
// cannot be opened reads as an empty string.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The folder must exist already, since ofstream makes none. The stream closes on return, so a
// store opened next sees the full text.
void WriteFile(const fs::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

class FilePreferencesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = fs::temp_directory_path() /
                 ("orv-prefs-" + std::to_string(::getpid()) + "-" + info->name());
        // The folder is removed but not made: the first save has to create it, and tests that
        // plant a file create it themselves.
        fs::remove_all(folder);
    }
    void TearDown() override
    {
        // The wall clock is shared by the whole process, so a test that fixed it must not leave it
        // fixed for the next.
        WallClock::UseSystemClock();
        fs::remove_all(folder);
    }
    // Opens a store on the test's folder, which loads it at once. The returned Preferences owns
    // the backend, so lastBackend points to the newest one and may be used only while that store
    // lives.
    std::unique_ptr<Preferences> Open(bool realClock = false)
    {
        auto backend = std::make_unique<FilePreferencesBackend>(folder);
        if (!realClock) {
            // 3723 seconds are 1 hour, 2 minutes and 3 seconds, so aside copies get the stamp
            // 20260101T010203Z.
            backend->SetClock([] { return WallClock::FromUnixSeconds(1767225600 + 3723); });  // 2026-01-01 01:02:03
        }
        // The pointer is taken before the move, which leaves the unique_ptr empty.
        lastBackend = backend.get();
        return std::make_unique<Preferences>(std::move(backend));
    }

    fs::path folder;
    FilePreferencesBackend* lastBackend = nullptr;
};

TEST(PreferencesTest, TypedValuesKeysAndDefaults)
{
    auto backend = std::make_unique<MemoryPreferencesBackend>(PreferenceMap{{"MusicOn", 0}});
    auto* memory = backend.get();
    Preferences prefs(std::move(backend));
    // A stored 0 must win over the default 1; only a missing key, such as SoundOn, gives the
    // default.
    EXPECT_EQ(prefs.GetInt("MusicOn", 1), 0);
    EXPECT_EQ(prefs.GetInt("SoundOn", 1), 1);
    // Reading with a default stores nothing, so the store is still clean.
    EXPECT_FALSE(prefs.IsDirty());

    prefs.SetFloat("volume", 0.25f);
    prefs.SetString("Language", "de");
    EXPECT_FLOAT_EQ(prefs.GetFloat("volume"), 0.25f);
    EXPECT_EQ(prefs.GetString("Language"), "de");
    // A typed read of another type gives the default; a set of another type replaces.
    EXPECT_EQ(prefs.GetInt("Language", 9), 9);
    // A key holds one value of one type, so this removes the string and a string read falls back
    // to its default.
    prefs.SetInt("Language", 2);
    EXPECT_EQ(prefs.GetString("Language", "none"), "none");
    EXPECT_EQ(prefs.GetInt("Language"), 2);

    EXPECT_TRUE(prefs.HasKey("volume"));
    prefs.DeleteKey("volume");
    EXPECT_FALSE(prefs.HasKey("volume"));
    // Changes stay in memory until Save; none of the sets above wrote anything.
    EXPECT_EQ(memory->SaveCount(), 0);
    ASSERT_TRUE(prefs.Save());
    EXPECT_FALSE(prefs.IsDirty());
    // MusicOn and Language are left, as volume was deleted before the save.
    EXPECT_EQ(memory->Stored().size(), 2u);

    prefs.DeleteAll();
    EXPECT_FALSE(prefs.HasKey("MusicOn"));
    memory->SetFailSaves(true);
    EXPECT_FALSE(prefs.Save());
    // After a failed save the store stays dirty, so the changes still count as unsaved and a later
    // save can try again.
    EXPECT_TRUE(prefs.IsDirty());
}

TEST_F(FilePreferencesTest, ValuesSurviveARestartExactly)
{
    {
        // The scope ends the first store, so the values below can come only from the file.
        auto prefs = Open();
        prefs->SetInt("first_start", 1);
        prefs->SetInt("min", INT32_MIN);
        prefs->SetFloat("third", 1.0f / 3.0f);
        // JSON has no number for NaN or infinity, so these two values need a form of their own in
        // the file.
        prefs->SetFloat("nan", std::nanf(""));
        prefs->SetFloat("inf", -INFINITY);
        prefs->SetString("PlayerData", "{\"Waves\": [1, 2]}\n\"quoted\" ünï");
        prefs->SetString("empty", "");
        ASSERT_TRUE(prefs->Save());
        EXPECT_FALSE(fs::exists(lastBackend->TemporaryPath()));
    }
    auto prefs = Open();
    EXPECT_EQ(prefs->GetInt("first_start"), 1);
    EXPECT_EQ(prefs->GetInt("min"), INT32_MIN);
    // The comparison is exact, so the file must carry enough digits to give back the same float,
    // not one close to it.
    EXPECT_EQ(prefs->GetFloat("third"), 1.0f / 3.0f);
    EXPECT_TRUE(std::isnan(prefs->GetFloat("nan")));
    EXPECT_EQ(prefs->GetFloat("inf"), -INFINITY);
    EXPECT_EQ(prefs->GetString("PlayerData"), "{\"Waves\": [1, 2]}\n\"quoted\" ünï");
    // An empty string is a stored value and not the same as a missing key.
    EXPECT_TRUE(prefs->HasKey("empty"));
    EXPECT_EQ(prefs->Values().size(), 7u);
}

TEST_F(FilePreferencesTest, AMissingFileIsAnEmptyStoreWithoutComplaint)
{
    LogCapture log;
    auto prefs = Open();
    EXPECT_TRUE(prefs->Values().empty());
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(FilePreferencesTest, ABadFileIsKeptAsideByteForByteAndTheGameStartsEmpty)
{
    {
        auto prefs = Open();
        prefs->SetInt("kept", 5);
        ASSERT_TRUE(prefs->Save());
    }
    const std::string good = ReadFile(folder / "prefs.json");
    // The length 10 (three escaped bytes and seven letters) keeps the leading zero byte, which
    // would otherwise end the string at once. The last three cases are valid JSON that breaks the
    // store's rules: an int must be whole and fit 32 bits, so 99999999999 is too large for the
    // limit of 2147483647, and a key may appear under one type only.
    const std::string cases[] = {
        good.substr(0, good.size() / 2),                                 // truncated
        std::string("\x00\xff\x13garbage", 10),                          // garbage
        "",                                                              // empty
        "[1, 2]",                                                        // not an object
        "{\"version\": 2, \"ints\": {}}",                                // unknown version
        "{\"version\": 1, \"ints\": {\"a\": 1.5}}",                      // wrong type
        "{\"version\": 1, \"ints\": {\"a\": 99999999999}}",              // out of range
        "{\"version\": 1, \"ints\": {\"a\": 1}, \"strings\": {\"a\": \"x\"}}",  // one key twice
    };
    int index = 0;
    for (const auto& bad : cases) {
        SCOPED_TRACE(index++);
        WriteFile(folder / "prefs.json", bad);
        LogCapture log;
        auto prefs = Open();
        EXPECT_TRUE(prefs->Values().empty());
        EXPECT_EQ(log.Count(LogLevel::Error), 1u);
        ASSERT_TRUE(lastBackend->AsidePath().has_value());
        const auto aside = *lastBackend->AsidePath();
        EXPECT_EQ(ReadFile(aside), bad);
        EXPECT_TRUE(log.Contains(aside.string()));
        // The file was moved, not copied, which frees the name for the next save.
        EXPECT_FALSE(fs::exists(folder / "prefs.json"));
        // The next save writes a fresh store and leaves the aside copy alone.
        prefs->SetInt("fresh", 1);
        ASSERT_TRUE(prefs->Save());
        EXPECT_EQ(ReadFile(aside), bad);
        // The clock stands still, so the next case would find this name taken and get a suffix;
        // removing the copy keeps the cases independent.
        fs::remove(aside);
    }
}

TEST_F(FilePreferencesTest, AsideNamesCarryTheUtcTimeAndNeverCollide)
{
    LogCapture log;
    fs::create_directories(folder);
    WriteFile(folder / "prefs.json", "first");
    (void)Open();
    WriteFile(folder / "prefs.json", "second");
    (void)Open();
    // Both copies fall in the same fixed second, so the second gets "-1" instead of replacing the
    // first.
    EXPECT_EQ(ReadFile(folder / "prefs.json.corrupt-20260101T010203Z"), "first");
    EXPECT_EQ(ReadFile(folder / "prefs.json.corrupt-20260101T010203Z-1"), "second");
}

TEST_F(FilePreferencesTest, AsideStampsComeFromTheMachineClockWhileTheGameClockIsFixed)
{
    // A headless run fixes the game's wall clock; the aside copy still says when it was really made.
    WallClock::UseManualClock(WallClock::FromUnixSeconds(1767225600));
    LogCapture log;
    fs::create_directories(folder);
    WriteFile(folder / "prefs.json", "broken");
    // The name holds whole seconds: a copy made at 5.9 s is stamped 5 s, which is earlier than a
    // start taken at 5.8 s. The second taken off here allows for that.
    const auto before = std::chrono::system_clock::now() - std::chrono::seconds(1);
    // Passing true leaves the backend on its own clock, which is the thing under test.
    const auto prefs = Open(true);
    ASSERT_TRUE(lastBackend->AsidePath().has_value());
    const std::string name = lastBackend->AsidePath()->filename().string();
    std::tm utc{};
    // strptime returns null when the name does not fit the pattern.
    ASSERT_NE(strptime(name.c_str(), "prefs.json.corrupt-%Y%m%dT%H%M%SZ", &utc), nullptr) << name;
    // timegm reads the fields as UTC; mktime would shift them by the machine's time zone.
    const auto stamped = std::chrono::system_clock::from_time_t(timegm(&utc));
    EXPECT_GE(stamped, std::chrono::time_point_cast<std::chrono::seconds>(before)) << name;
    EXPECT_LE(stamped, std::chrono::system_clock::now()) << name;
}

TEST_F(FilePreferencesTest, AFailedSaveLeavesTheKeptCopyWhole)
{
    {
        auto prefs = Open();
        prefs->SetString("progress", "level 3");
        ASSERT_TRUE(prefs->Save());
    }
    const std::string kept = ReadFile(folder / "prefs.json");
    {
        LogCapture log;
        auto prefs = Open();
        EXPECT_EQ(prefs->GetString("progress"), "level 3");
        // A folder where the new file must go makes the write fail.
        fs::create_directories(lastBackend->TemporaryPath());
        prefs->SetString("progress", "level 4");
        EXPECT_FALSE(prefs->Save());
        EXPECT_TRUE(log.Contains(LogLevel::Error, "Preferences not saved"));
        // The failure came before the rename, so the old file was never touched.
        EXPECT_EQ(ReadFile(folder / "prefs.json"), kept);
        fs::remove_all(lastBackend->TemporaryPath());
    }

    // What an interrupted save leaves behind is ignored and removed, in the old name or the name of a
    // writer that is gone; the store is the last complete one. A running writer's file stays.
    const std::string half = "{\"version\": 1, \"ints\": {\"half";
    const fs::path legacy = folder / "prefs.json.tmp";
    // INT32_MAX lies above the largest process id Linux gives out, so no running process can own
    // this file.
    const fs::path gone = folder / ("prefs.json.tmp-" + std::to_string(INT32_MAX) + "-0");
    // The parent process is alive and is not this test, so its file stands for another writer at
    // work.
    const fs::path running = folder / ("prefs.json.tmp-" + std::to_string(::getppid()) + "-0");
    for (const auto& path : {legacy, gone, running}) {
        WriteFile(path, half);
    }
    auto prefs = Open();
    EXPECT_EQ(prefs->GetString("progress"), "level 3");
    EXPECT_FALSE(fs::exists(legacy));
    EXPECT_FALSE(fs::exists(gone));
    EXPECT_TRUE(fs::exists(running));
}

// Two writers on one folder (two games, or two stores in one process): whatever the order of their
// steps, each save lands whole, the last rename wins, and no temporary file is left.
TEST_F(FilePreferencesTest, TwoWritersOnOneFolderNeverTearOrLoseTheStore)
{
    struct Case {
        const char* Name;
        bool SecondLoadsInside;   // the second writer starts (and loads) while the first is saving
        bool SecondRenamesFirst;  // its rename lands before the first writer's
    };
    const Case cases[] = {
        {"second starts and saves inside the first's save", true, true},
        {"second saves inside the first's save", false, true},
        {"second writes inside the first's save and renames after it", false, false},
        {"second starts inside, renames after", true, false},
    };
    // The error_code overload reports a failure as a value instead of throwing, which is the form
    // SetRename expects.
    const auto rename = [](const fs::path& from, const fs::path& to) {
        std::error_code error;
        fs::rename(from, to, error);
        return error;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        fs::remove_all(folder);
        FilePreferencesBackend first(folder);
        FilePreferencesBackend second(folder);
        // Two backends in one process need different temporary names, or the second would write
        // over the file the first has finished but not yet renamed.
        EXPECT_NE(first.TemporaryPath(), second.TemporaryPath());
        ASSERT_TRUE(first.Save({{"who", std::string("start")}}));
        (void)first.Load();

        LogCapture log;
        bool secondSaved = false;
        std::function<void()> secondRename;
        // This hook runs when the first writer's temporary file is complete but not yet in place.
        // Running the second writer inside it gives a fixed interleaving without threads.
        first.SetRename([&](const fs::path& from, const fs::path& to) {
            // Loading clears away temporary files of writers that are gone; the first writer's
            // file must survive that, or its rename below would fail.
            if (c.SecondLoadsInside) {
                (void)second.Load();
            }
            second.SetRename([&](const fs::path& secondFrom, const fs::path& secondTo) {
                if (c.SecondRenamesFirst) {
                    return rename(secondFrom, secondTo);
                }
                // The paths are captured by copy because the references end with this hook.
                // Returning no error lets the second save report success while its file still
                // waits under the temporary name.
                secondRename = [=] { EXPECT_FALSE(rename(secondFrom, secondTo)); };
                return std::error_code{};
            });
            // The padding makes this store much longer than the first one, so a mixture of the two
            // would not parse or would hold the wrong value.
            secondSaved = second.Save({{"who", std::string("second")}, {"pad", std::string(4096, 'x')}});
            const auto error = rename(from, to);
            // A rename put off by the second writer happens here, after the first writer's, so the
            // second store lands last.
            if (secondRename) {
                secondRename();
            }
            return error;
        });
        const bool firstSaved = first.Save({{"who", std::string("first")}});

        EXPECT_TRUE(firstSaved);
        EXPECT_TRUE(secondSaved);
        EXPECT_EQ(log.Count(LogLevel::Error), 0u);
        const auto stored = FilePreferencesBackend::Parse(ReadFile(folder / "prefs.json"));
        // The last rename decides: if the second writer renamed first, the first one's store
        // replaced it.
        EXPECT_EQ(std::get<std::string>(stored.at("who")), c.SecondRenamesFirst ? "first" : "second");
        for (const auto& entry : fs::directory_iterator(folder)) {
            EXPECT_EQ(entry.path().filename(), "prefs.json");
        }
    }
}

TEST_F(FilePreferencesTest, AFolderInThePlaceOfTheFileIsMovedAsideWhole)
{
    fs::create_directories(folder / "prefs.json" / "inner");
    LogCapture log;
    auto prefs = Open();
    EXPECT_TRUE(prefs->Values().empty());
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    ASSERT_TRUE(lastBackend->AsidePath().has_value());
    // Finding the inner folder at the new place shows that the contents moved along with the
    // folder.
    EXPECT_TRUE(fs::exists(*lastBackend->AsidePath() / "inner"));
}

TEST_F(FilePreferencesTest, WhenRenamingFailsTheOnlyCopyIsNeverOverwritten)
{
    fs::create_directories(folder);
    WriteFile(folder / "prefs.json", "not a store");
    auto backend = std::make_unique<FilePreferencesBackend>(folder);
    // The hook must be set before Preferences is built, because the bad file is read and moved
    // aside during construction. Failing here leaves that file in place.
    backend->SetRename([](const fs::path&, const fs::path&) { return std::make_error_code(std::errc::permission_denied); });
    LogCapture log;
    Preferences prefs(std::move(backend));
    EXPECT_TRUE(prefs.Values().empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "could not be moved aside"));
    prefs.SetInt("x", 1);
    // The unreadable file still holds the name, so saving would destroy the only copy; the save is
    // refused instead.
    EXPECT_FALSE(prefs.Save());
    EXPECT_EQ(ReadFile(folder / "prefs.json"), "not a store");

    // A good store whose replacement cannot be renamed into place stays as it was.
    fs::remove(folder / "prefs.json");
    {
        auto first = Open();
        first->SetInt("x", 1);
        ASSERT_TRUE(first->Save());
    }
    const std::string kept = ReadFile(folder / "prefs.json");
    auto failing = std::make_unique<FilePreferencesBackend>(folder);
    failing->SetRename([](const fs::path&, const fs::path&) { return std::make_error_code(std::errc::io_error); });
    // The path is copied now because the backend moves into the store on the next line.
    const fs::path temporary = failing->TemporaryPath();
    Preferences again(std::move(failing));
    again.SetInt("x", 2);
    EXPECT_FALSE(again.Save());
    EXPECT_EQ(ReadFile(folder / "prefs.json"), kept);
    // A save that fails at the rename removes its own temporary file.
    EXPECT_FALSE(fs::exists(temporary));
}

} // namespace

namespace {

TEST(ApplicationPreferencesTest, UnsavedChangesAreSavedWhenTheApplicationEnds)
{
    // The map is shared because the application and its store are gone by the time it is checked.
    auto stored = std::make_shared<PreferenceMap>();
    // Reports what the application saved to a map that outlives it.
    class Recording final : public IPreferencesBackend {
    public:
        explicit Recording(std::shared_ptr<PreferenceMap> into) : _into(std::move(into)) {}
        PreferenceMap Load() override { return {}; }
        bool Save(const PreferenceMap& values) override
        {
            *_into = values;
            return true;
        }

    private:
        std::shared_ptr<PreferenceMap> _into;
    };
    {
        Engine::App::Application app(std::make_unique<Engine::App::HeadlessBackend>());
        EXPECT_FALSE(app.Prefs().HasKey("x"));
        // The store is replaced before the value is set, and nothing here calls Save: the value
        // reaches the map only when the application is destroyed at the end of this scope.
        app.UsePreferences(std::make_unique<Preferences>(std::make_unique<Recording>(stored)));
        app.Prefs().SetInt("x", 3);
    }
    ASSERT_EQ(stored->count("x"), 1u);
    EXPECT_EQ(std::get<int>(stored->at("x")), 3);
}

} // namespace
