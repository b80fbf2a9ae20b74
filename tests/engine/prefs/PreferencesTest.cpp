#include "engine/app/Application.h"
#include "engine/app/HeadlessBackend.h"
#include "engine/async/WallClock.h"
#include "engine/core/Log.h"
#include "engine/prefs/FilePreferencesBackend.h"
#include "engine/prefs/MemoryPreferencesBackend.h"
#include "engine/prefs/Preferences.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

using namespace Engine::Prefs;
using Engine::Async::WallClock;
using Engine::Core::LogCapture;
using Engine::Core::LogLevel;
namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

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
        fs::remove_all(folder);
        WallClock::UseManualClock(WallClock::FromUnixSeconds(1767225600 + 3723));  // 2026-01-01 01:02:03
    }
    void TearDown() override
    {
        WallClock::UseSystemClock();
        fs::remove_all(folder);
    }
    std::unique_ptr<Preferences> Open()
    {
        auto backend = std::make_unique<FilePreferencesBackend>(folder);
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
    EXPECT_EQ(prefs.GetInt("MusicOn", 1), 0);
    EXPECT_EQ(prefs.GetInt("SoundOn", 1), 1);
    EXPECT_FALSE(prefs.IsDirty());

    prefs.SetFloat("volume", 0.25f);
    prefs.SetString("Language", "de");
    EXPECT_FLOAT_EQ(prefs.GetFloat("volume"), 0.25f);
    EXPECT_EQ(prefs.GetString("Language"), "de");
    // A typed read of another type gives the default; a set of another type replaces.
    EXPECT_EQ(prefs.GetInt("Language", 9), 9);
    prefs.SetInt("Language", 2);
    EXPECT_EQ(prefs.GetString("Language", "none"), "none");
    EXPECT_EQ(prefs.GetInt("Language"), 2);

    EXPECT_TRUE(prefs.HasKey("volume"));
    prefs.DeleteKey("volume");
    EXPECT_FALSE(prefs.HasKey("volume"));
    EXPECT_EQ(memory->SaveCount(), 0);
    ASSERT_TRUE(prefs.Save());
    EXPECT_FALSE(prefs.IsDirty());
    EXPECT_EQ(memory->Stored().size(), 2u);

    prefs.DeleteAll();
    EXPECT_FALSE(prefs.HasKey("MusicOn"));
    memory->SetFailSaves(true);
    EXPECT_FALSE(prefs.Save());
    EXPECT_TRUE(prefs.IsDirty());
}

TEST_F(FilePreferencesTest, ValuesSurviveARestartExactly)
{
    {
        auto prefs = Open();
        prefs->SetInt("first_start", 1);
        prefs->SetInt("min", INT32_MIN);
        prefs->SetFloat("third", 1.0f / 3.0f);
        prefs->SetFloat("nan", std::nanf(""));
        prefs->SetFloat("inf", -INFINITY);
        prefs->SetString("PlayerData", "{\"Waves\": [1, 2]}\n\"quoted\" ünï");
        prefs->SetString("empty", "");
        ASSERT_TRUE(prefs->Save());
    }
    EXPECT_FALSE(fs::exists(folder / "prefs.json.tmp"));
    auto prefs = Open();
    EXPECT_EQ(prefs->GetInt("first_start"), 1);
    EXPECT_EQ(prefs->GetInt("min"), INT32_MIN);
    EXPECT_EQ(prefs->GetFloat("third"), 1.0f / 3.0f);
    EXPECT_TRUE(std::isnan(prefs->GetFloat("nan")));
    EXPECT_EQ(prefs->GetFloat("inf"), -INFINITY);
    EXPECT_EQ(prefs->GetString("PlayerData"), "{\"Waves\": [1, 2]}\n\"quoted\" ünï");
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
        EXPECT_FALSE(fs::exists(folder / "prefs.json"));
        // The next save writes a fresh store and leaves the aside copy alone.
        prefs->SetInt("fresh", 1);
        ASSERT_TRUE(prefs->Save());
        EXPECT_EQ(ReadFile(aside), bad);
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
    EXPECT_EQ(ReadFile(folder / "prefs.json.corrupt-20260101T010203Z"), "first");
    EXPECT_EQ(ReadFile(folder / "prefs.json.corrupt-20260101T010203Z-1"), "second");
}

TEST_F(FilePreferencesTest, AFailedSaveLeavesTheKeptCopyWhole)
{
    {
        auto prefs = Open();
        prefs->SetString("progress", "level 3");
        ASSERT_TRUE(prefs->Save());
    }
    const std::string kept = ReadFile(folder / "prefs.json");
    // A folder where the new file must go makes the write fail.
    fs::create_directories(folder / "prefs.json.tmp");
    {
        LogCapture log;
        auto prefs = Open();
        EXPECT_EQ(prefs->GetString("progress"), "level 3");
        fs::create_directories(folder / "prefs.json.tmp");
        prefs->SetString("progress", "level 4");
        EXPECT_FALSE(prefs->Save());
        EXPECT_TRUE(log.Contains(LogLevel::Error, "Preferences not saved"));
        EXPECT_EQ(ReadFile(folder / "prefs.json"), kept);
    }
    fs::remove_all(folder / "prefs.json.tmp");

    // What an interrupted save leaves behind is ignored; the store is the last complete one.
    WriteFile(folder / "prefs.json.tmp", "{\"version\": 1, \"ints\": {\"half");
    auto prefs = Open();
    EXPECT_EQ(prefs->GetString("progress"), "level 3");
    EXPECT_FALSE(fs::exists(folder / "prefs.json.tmp"));
}

TEST_F(FilePreferencesTest, AFolderInThePlaceOfTheFileIsMovedAsideWhole)
{
    fs::create_directories(folder / "prefs.json" / "inner");
    LogCapture log;
    auto prefs = Open();
    EXPECT_TRUE(prefs->Values().empty());
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    ASSERT_TRUE(lastBackend->AsidePath().has_value());
    EXPECT_TRUE(fs::exists(*lastBackend->AsidePath() / "inner"));
}

TEST_F(FilePreferencesTest, WhenRenamingFailsTheOnlyCopyIsNeverOverwritten)
{
    fs::create_directories(folder);
    WriteFile(folder / "prefs.json", "not a store");
    auto backend = std::make_unique<FilePreferencesBackend>(folder);
    backend->SetRename([](const fs::path&, const fs::path&) { return std::make_error_code(std::errc::permission_denied); });
    LogCapture log;
    Preferences prefs(std::move(backend));
    EXPECT_TRUE(prefs.Values().empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "could not be moved aside"));
    prefs.SetInt("x", 1);
    EXPECT_FALSE(prefs.Save());
    EXPECT_EQ(ReadFile(folder / "prefs.json"), "not a store");
    EXPECT_FALSE(fs::exists(folder / "prefs.json.tmp"));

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
    Preferences again(std::move(failing));
    again.SetInt("x", 2);
    EXPECT_FALSE(again.Save());
    EXPECT_EQ(ReadFile(folder / "prefs.json"), kept);
    EXPECT_FALSE(fs::exists(folder / "prefs.json.tmp"));
}

} // namespace

namespace {

TEST(ApplicationPreferencesTest, UnsavedChangesAreSavedWhenTheApplicationEnds)
{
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
        app.UsePreferences(std::make_unique<Preferences>(std::make_unique<Recording>(stored)));
        app.Prefs().SetInt("x", 3);
    }
    ASSERT_EQ(stored->count("x"), 1u);
    EXPECT_EQ(std::get<int>(stored->at("x")), 3);
}

} // namespace
