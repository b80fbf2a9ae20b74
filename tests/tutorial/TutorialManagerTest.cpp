/*
 * Checks which tutorial the manager starts from a table of rows, and how it keeps the passed ids
 * as a JSON text in the preferences. The manager deals with the stored record while it is being
 * constructed, so each test writes its preferences before calling Make(). Starting and completing
 * then go through the manager, and the results are read back both from it and from the raw
 * preference keys. The last test covers the parsing of the table itself.
 */
#include "engine/prefs/MemoryPreferencesBackend.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/SceneManager.h"
#include "tutorial/TutorialManager.h"

#include <gtest/gtest.h>

namespace {

using namespace Orv::Tutorial;

class TutorialManagerTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::Scene::SceneManager::Reset(); }

    // Every manager made in one test shares the same preferences, so a second one sees what the
    // first left there, like a new launch of the game. The table is handed over as a function
    // returning the address of config, and it captures the fixture, so a manager must not outlive
    // it.
    std::unique_ptr<TutorialManager> Make()
    {
        return std::make_unique<TutorialManager>(prefs, [this] { return &config; }, nullptr);
    }
    // The defaults give a row with no requirements and no mute, which only its start type can hold
    // back.
    static TutorialConfigData Row(std::string id, TutorialStartType type, std::vector<std::string> required = {},
                                  bool mute = false)
    {
        TutorialConfigData row;
        row.Id = std::move(id);
        row.StartType = type;
        row.RequiredPassed = std::move(required);
        row.Mute = mute;
        return row;
    }

    Engine::Prefs::Preferences prefs{std::make_unique<Engine::Prefs::MemoryPreferencesBackend>()};
    TutorialsConfig config;
};

TEST_F(TutorialManagerTest, AFirstRunWritesAnEmptyRecordAndAnEmptyTableStartsNothing)
{
    auto manager = Make();
    // Nothing was stored before, and no tutorial call has been made yet: construction alone writes
    // the record.
    EXPECT_EQ(prefs.GetString(TutorialManager::DataKey), R"({"PassedTutorials":[]})");
    EXPECT_FALSE(manager->TryToStartInitTutorials());
    EXPECT_FALSE(manager->IsTutorialStarted());
}

TEST_F(TutorialManagerTest, TheFirstUnpassedGameStartRowStartsAndACompletionIsStoredOnce)
{
    // Table order matters. Muted is passed over for its flag and Needs because "Other" is not
    // passed, which leaves the third row.
    config = TutorialsConfig({Row("Muted", TutorialStartType::OnGameStart, {}, true),
                              Row("Needs", TutorialStartType::OnGameStart, {"Other"}),
                              Row("Tutorial_1", TutorialStartType::OnGameStart)});
    auto manager = Make();
    EXPECT_TRUE(manager->TryToStartInitTutorials());
    EXPECT_EQ(manager->StartedTutorial(), "Tutorial_1");
    manager->StartTutorial("Needs");
    EXPECT_EQ(manager->StartedTutorial(), "Tutorial_1") << "a second start while one runs is ignored";
    manager->CompleteTutorial("Tutorial_1");
    // The repeated call must change nothing: the stored list below holds the id once.
    manager->CompleteTutorial("Tutorial_1");
    EXPECT_FALSE(manager->IsTutorialStarted());
    EXPECT_EQ(prefs.GetString(TutorialManager::DataKey), R"({"PassedTutorials":["Tutorial_1"]})");
}

TEST_F(TutorialManagerTest, WithTheFirstPassedTheSecondStartsWhateverItsRow)
{
    prefs.SetString(TutorialManager::DataKey, R"({"PassedTutorials":["Tutorial_1"]})");
    // This row has everything against it: a Custom start type, a requirement that is not met and
    // the mute flag. It starts all the same because Tutorial_1 is already passed.
    config = TutorialsConfig({Row("Tutorial_2", TutorialStartType::Custom, {"Missing"}, true)});
    auto manager = Make();
    EXPECT_TRUE(manager->TryToStartInitTutorials());
    EXPECT_EQ(manager->StartedTutorial(), "Tutorial_2");
}

TEST_F(TutorialManagerTest, ALevelStartPicksOnlyTheFirstEligibleRowAndNothingWhenThatOneIsPassed)
{
    // Needs drops out on its unmet requirement, so First is the first eligible row. Being passed
    // does not make a row ineligible here, so the second attempt lands on First again and stops
    // there.
    config = TutorialsConfig({Row("Needs", TutorialStartType::LevelStart, {"Missing"}),
                              Row("First", TutorialStartType::LevelStart), Row("Second", TutorialStartType::LevelStart)});
    auto manager = Make();
    manager->TryStartTutorial(TutorialStartType::LevelStart, nullptr);
    EXPECT_EQ(manager->StartedTutorial(), "First");
    manager->CompleteTutorial("First");
    manager->TryStartTutorial(TutorialStartType::LevelStart, nullptr);
    EXPECT_FALSE(manager->IsTutorialStarted()) << "the first eligible row is passed: later rows are not tried";
}

TEST_F(TutorialManagerTest, AnUnreadableRecordIsKeptAsideAndTheSetStartsEmpty)
{
    prefs.SetString(TutorialManager::DataKey, "{broken");
    auto manager = Make();
    EXPECT_TRUE(manager->PassedTutorials().empty());
    EXPECT_EQ(prefs.GetString(TutorialManager::UnreadableDataKey), "{broken");
    EXPECT_EQ(prefs.GetString(TutorialManager::DataKey), R"({"PassedTutorials":[]})");

    // A record of another type is kept aside as it was.
    prefs.SetInt(TutorialManager::DataKey, 3);
    // The new manager is constructed before the assignment destroys the old one, so it reads the
    // number just stored in place of the text.
    manager = Make();
    ASSERT_NE(prefs.Find(TutorialManager::UnreadableDataKey), nullptr);
    // Compares the whole preference value, not a text, to show that the number kept its type when
    // it was set aside.
    EXPECT_EQ(*prefs.Find(TutorialManager::UnreadableDataKey), Engine::Prefs::PreferenceValue(3));
    EXPECT_EQ(prefs.GetString(TutorialManager::DataKey), R"({"PassedTutorials":[]})");
}

// The stored record is checked member by member: what is not {"PassedTutorials": [texts]} is kept aside.
TEST_F(TutorialManagerTest, StoredRecordsOfTheWrongShapeAreKeptAside)
{
    // One case for each level of the shape: not an object, no member, a member that is not a list,
    // and a list whose element is not a text.
    for (const char* stored : {"[]", "{}", R"({"PassedTutorials":"Tutorial_1"})", R"({"PassedTutorials":[1]})"}) {
        // Without this the copy left by the previous case would still be there, and the check
        // below could not tell which case wrote it.
        prefs.DeleteKey(TutorialManager::UnreadableDataKey);
        prefs.SetString(TutorialManager::DataKey, stored);
        auto manager = Make();
        EXPECT_TRUE(manager->PassedTutorials().empty()) << stored;
        EXPECT_EQ(prefs.GetString(TutorialManager::UnreadableDataKey), stored);
        EXPECT_EQ(prefs.GetString(TutorialManager::DataKey), R"({"PassedTutorials":[]})") << stored;
    }
    // Ids come back in set order, each once.
    prefs.DeleteKey(TutorialManager::UnreadableDataKey);
    // Three entries with one repeated become a set of two, sorted by id, and ToJson() writes them
    // in that order.
    prefs.SetString(TutorialManager::DataKey, R"({"PassedTutorials":["Tutorial_2","Tutorial_1","Tutorial_2"]})");
    auto manager = Make();
    EXPECT_EQ(manager->PassedTutorials(), (std::set<std::string>{"Tutorial_1", "Tutorial_2"}));
    // The key was deleted just before, so its absence shows that a well-formed record is not set
    // aside, even with a duplicate in it.
    EXPECT_FALSE(prefs.HasKey(TutorialManager::UnreadableDataKey));
    EXPECT_EQ(TutorialData{manager->PassedTutorials()}.ToJson(), R"({"PassedTutorials":["Tutorial_1","Tutorial_2"]})");
}

TEST(TutorialsConfigTest, ReadsRowsAndRejectsAnUnknownStartType)
{
    auto config = TutorialsConfig::FromJsonText(
        R"({"Tutorials": [{"Id": "Tutorial_1", "TutorialStartType": "OnGameStart", "NeedLoadScene": true}]})");
    // Stops the test here on a wrong count, since the lines below index the first row.
    ASSERT_EQ(config.Rows().size(), 1u);
    EXPECT_TRUE(config.Rows()[0].NeedLoadScene);
    EXPECT_EQ(config.GetTutorialByType(TutorialStartType::OnGameStart, {})->Id, "Tutorial_1");
    EXPECT_THROW(TutorialsConfig::FromJsonText(R"({"Tutorials": [{"TutorialStartType": "Later"}]})"), std::runtime_error);
    // An empty table is valid input and gives no rows, unlike the unknown start type above, which
    // throws.
    EXPECT_TRUE(TutorialsConfig::FromJsonText(R"({"Tutorials": []})").Rows().empty());
}

} // namespace
