/*
 * Checks what the two profile managers store, read back and refuse, mostly by comparing the text
 * in the preferences with an exact expected string. A load either reads the stored record or, when
 * there is none to use, builds the profile from the configured start content and stores it at
 * once. Content then changes the profile by rules that differ for each kind. Restart separates
 * what was really stored from what was merely held in memory. Each test starts with an empty store
 * and has to load a profile before using its data.
 */
#include "ProfilesFixture.h"

#include "core/profiles/AbilityState.h"
#include "core/profiles/PerkState.h"
#include "engine/core/Log.h"

#include <limits>

namespace Orv::Core::Testing {
namespace {

using Engine::Core::LogCapture;
using Engine::Core::LogLevel;

// Compared character by character, so the order of the members counts as well as their values:
// $type comes first in each state and Id last. Hard and xp are listed with 0 although the start
// content grants soft alone.
constexpr const char* GoldenPlayerData =
    R"({"IntroWatched":false,"WavesPassed":0,"AllWavesCompleted":false,"BubbleCurrentLevel":1,"Quests":[],)"
    R"("Resources":{"soft":100,"hard":0,"xp":0},"States":[)"
    R"({"$type":"Configs.Meta.States.BuildingState, Orv.Game","SpotId":0,)"
    R"("BuildingType":"Buildings.Nexus.NexusComponent, Orv.Game","Level":1,"Id":"NexusComponent"},)"
    R"({"$type":"Configs.Meta.States.OutpostState, Orv.Game","KilledEnemyPoints":[false,true],"Level":1,"Id":"outpost_1"},)"
    R"({"$type":"Assets.Scripts.Configs.Meta.States.AbilityState, Orv.Game","Level":1,"Id":"dash"},)"
    R"({"$type":"Perks.Core.PerkState, Orv.Game","Level":1,"Id":"crit"}]})";

// A level that was never loaded is written as null and not as an empty string.
constexpr const char* GoldenMetaData =
    R"({"CurrentCharacterId":"hero","LastLoadedLevel":null,"LevelsCompleted":[],"States":[)"
    R"({"$type":"Configs.Meta.States.CharacterState, Orv.Game","Level":1,"Id":"hero"}]})";

using ProfilesTest = ProfilesFixture;

TEST_F(ProfilesTest, AnEmptyStoreStoresTheGoldenProfilesWhichReadBackEqual)
{
    // Loading from an empty store also writes the new record, so no call to Save is needed before
    // the texts are compared.
    Meta->LoadData();
    Player->LoadData();
    EXPECT_EQ(Stored("MetaData"), GoldenMetaData);
    EXPECT_EQ(Stored("PlayerData"), GoldenPlayerData);

    Restart();
    Meta->LoadData();
    Player->LoadData();
    // Written again from the data in memory, which shows that reading lost nothing and changed no
    // order.
    EXPECT_EQ(ProfileJson::Write(*Meta->Data()), GoldenMetaData);
    EXPECT_EQ(ProfileJson::Write(*Player->Data()), GoldenPlayerData);
    auto nexus = Player->GetState<BuildingState>("NexusComponent");
    ASSERT_NE(nexus, nullptr);
    // In memory the building type is the short name; the long form with its namespace belongs to
    // the stored text.
    EXPECT_EQ(nexus->BuildingType, "NexusComponent");
    EXPECT_NE(Player->GetState<PerkState>("crit"), nullptr);
    EXPECT_NE(Player->GetState<AbilityState>("dash"), nullptr);
    EXPECT_EQ(Meta->Data()->CurrentCharacterId, "hero");
}

TEST_F(ProfilesTest, ContentGrantsByKind)
{
    Player->LoadData();
    // Lists the states as id and level in their stored order, which makes a replacement visible as
    // a move. The cast is unchecked, so the profile must hold no state without a level when this
    // is called.
    auto ids = [&] {
        std::vector<std::string> out;
        for (const auto& s : Player->Data()->States()) {
            out.push_back(s->Id + ":" + std::to_string(static_cast<StateWithLevel&>(*s).Level));
        }
        return out;
    };

    // Resources add up; an unknown id starts from 0 and joins at the end.
    auto gems = ContentOf<ResourceContent>("gems");
    // The same content is applied twice on purpose: 0 + 5 + 5 gives 10.
    gems->Amount = 5;
    Player->ApplyContent(gems);
    Player->ApplyContent(gems);
    EXPECT_EQ(Player->GetResourceValue("gems"), 10);
    EXPECT_EQ(Player->Data()->Resources.back().first, "gems");

    // A building on another spot is a second state; on the same spot only a higher level replaces it, and
    // the replacement goes to the end.
    Player->ApplyContent(Building("NexusComponent", 3, 1));
    EXPECT_EQ(Player->GetStates<BuildingState>("NexusComponent").size(), 2U);
    Player->ApplyContent(Building("NexusComponent", 0, 1));
    EXPECT_EQ(Player->GetBuildingFromSpot(0, "NexusComponent")->Level, 1);
    // Level 1 against level 1 is not higher, so the old state stays where it was, at the front.
    EXPECT_EQ(ids().front(), "NexusComponent:1");
    Player->ApplyContent(Building("NexusComponent", 0, 2));
    EXPECT_EQ(Player->GetBuildingFromSpot(0, "NexusComponent")->Level, 2);
    // The state of spot 0 moved from the front to the end, and the one on spot 3 is untouched, so
    // there are still two.
    EXPECT_EQ(ids().back(), "NexusComponent:2");
    EXPECT_EQ(Player->GetStates<BuildingState>("NexusComponent").size(), 2U);

    // An outpost always replaces its state, even at a lower level, and shares the content's list.
    auto outpost = ContentOf<OutpostContent>("outpost_1");
    outpost->Level = 0;
    outpost->KilledEnemyPoints = std::make_shared<std::vector<bool>>(3, false);
    Player->ApplyContent(outpost);
    auto state = Player->GetState<OutpostState>("outpost_1");
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->Level, 0);
    // Compares the pointers and not the values: both sides refer to one list, and a change through
    // either is seen by the other.
    EXPECT_EQ(state->KilledEnemyPoints, outpost->KilledEnemyPoints);
    EXPECT_EQ(Player->GetStates<OutpostState>().size(), 1U);

    // A perk picked again rises by one and moves to the end.
    Player->ApplyContent(ContentOf<PerkContent>("crit"));
    // The content carries no level of its own. The state held level 1, and the second grant makes
    // it 2.
    EXPECT_EQ(ids().back(), "crit:2");

    // An ability is never lowered.
    auto ability = ContentOf<AbilityContent>("dash");
    ability->Level = 3;
    Player->ApplyContent(ability);
    ability = ContentOf<AbilityContent>("dash");
    ability->Level = 2;
    Player->ApplyContent(ability);
    // The first grant raised the level from 1 to 3; the second asked for 2 and was ignored.
    EXPECT_EQ(Player->GetState<AbilityState>("dash")->Level, 3);

    // Character content is the meta profile's; null content changes nothing.
    const auto before = ids();
    Player->ApplyContent(ContentOf<CharacterContent>("hero"));
    Player->ApplyContent(nullptr);
    EXPECT_EQ(ids(), before);

    Meta->LoadData();
    auto hero = ContentOf<CharacterContent>("hero");
    hero->Level = 4;
    Meta->ApplyContent(hero);
    hero = ContentOf<CharacterContent>("hero");
    hero->Level = 2;
    Meta->ApplyContent(hero);
    // The meta profile follows the same rule for characters: 4 replaces the starting level 1, and
    // the later 2 changes nothing.
    EXPECT_EQ(Meta->GetState<CharacterState>("hero")->Level, 4);
    EXPECT_EQ(Meta->GetStates<CharacterState>().size(), 1U);
}

TEST_F(ProfilesTest, PlayNeverChangesTheConfiguredStartContent)
{
    Player->LoadData();
    auto state = Player->GetState<OutpostState>("outpost_1");
    ASSERT_NE(state, nullptr);
    (*state->KilledEnemyPoints)[0] = true;
    // Compares the pointers. Content applied during play shares its list with the state, so the
    // start content needs a copy of its own; otherwise the point set above would be set in the
    // configuration too, and a later new profile would begin with it.
    EXPECT_NE(state->KilledEnemyPoints, ConfiguredOutpost->KilledEnemyPoints);
    EXPECT_EQ(*ConfiguredOutpost->KilledEnemyPoints, (std::vector<bool>{false, true}));
}

TEST_F(ProfilesTest, StatesAreFoundByTheirFirstMatchOnly)
{
    Player->LoadData();
    // Starts from no states at all, so that the perk is certain to come before the building.
    Player->Data()->States().clear();
    auto perk = std::make_shared<PerkState>();
    perk->Id = "shared";
    Player->AddState(perk);
    Player->ApplyContent(Building("NexusComponent", 0, 1));
    Player->Data()->States().back()->Id = "shared";
    // The search stops at the first state with this id, which is the perk, and then finds that its
    // kind is wrong. It does not go on to the building behind it, whereas GetStates looks through
    // the whole list.
    EXPECT_EQ(Player->GetState<BuildingState>("shared"), nullptr);
    EXPECT_FALSE(Player->HaveState<BuildingState>("shared"));
    EXPECT_TRUE(Player->HaveState<State>("shared"));
    EXPECT_EQ(Player->GetStates<BuildingState>("shared").size(), 1U);
    // Removes by identity and not by id, which would be ambiguous here. With the perk gone, the
    // building becomes the first match.
    Player->RemoveState(perk.get());
    EXPECT_NE(Player->GetState<BuildingState>("shared"), nullptr);
}

TEST_F(ProfilesTest, ReadingKeepsDefaultsIgnoresUnknownMembersAndReadsUntypedStatesAsPlain)
{
    Prefs.SetString("PlayerData",
                    R"({"WavesPassed":3,"Extra":{"x":1},"Quests":["q1","q2","q1"],"Resources":{"soft":7},)"
                    R"("States":[{"Id":"plain","Level":9},{"$type":"Perks.Core.PerkState, Orv.Game","Id":"p","Level":2,"More":1}]})");
    Player->LoadData();
    const PlayerData& data = *Player->Data();
    // Members that are absent from the text keep their defaults, as the bubble level does with 1,
    // and a quest listed twice is kept once.
    EXPECT_EQ(data.WavesPassed, 3);
    EXPECT_EQ(data.BubbleCurrentLevel, 1);
    EXPECT_EQ(data.Quests, (std::vector<std::string>{"q1", "q2"}));
    EXPECT_EQ(Player->GetResourceValue("soft"), 7);
    ASSERT_EQ(data.States().size(), 2U);
    EXPECT_EQ(data.States()[0]->KindName(), "State");
    EXPECT_EQ(Player->GetState<PerkState>("p")->Level, 2);
    // A state without $type becomes a plain State, which has no level. The 9 is ignored when
    // reading, so it is missing when the state is written again.
    EXPECT_EQ(ProfileJson::StateToJson(*data.States()[0]).dump(), R"({"Id":"plain"})");
}

TEST_F(ProfilesTest, MissingEmptyAndNullRecordsAreRecreatedFromStartContent)
{
    // The same manager loads three times. Each load reads the store anew and replaces the data
    // left by the one before.
    for (const char* stored : {"", "  ", "null"}) {
        Prefs.SetString("PlayerData", stored);
        Player->LoadData();
        EXPECT_EQ(Stored("PlayerData"), GoldenPlayerData) << "stored: '" << stored << "'";
        // These records count as absent and not as damaged, so no copy is put aside.
        EXPECT_FALSE(Prefs.HasKey("PlayerData_corrupt"));
    }
}

TEST_F(ProfilesTest, ACorruptProfileIsKeptAsideAndTheProfileStartsFromItsStartContent)
{
    // Each text breaks one rule: it is cut off, is no object, has a value of the wrong type, or
    // names an unknown kind. 1099511627776 is 2 to the power of 40 and -2147483649 lies one below
    // the smallest 32-bit integer, so both are refused and not cut down to fit. A state whose
    // $type does not come first is refused too.
    const char* corrupt[] = {
        R"({"WavesPassed":)",
        R"([1,2])",
        R"({"WavesPassed":"3"})",
        R"({"WavesPassed":1099511627776})",
        R"({"BubbleCurrentLevel":-2147483649})",
        R"({"IntroWatched":1})",
        R"({"Quests":[1]})",
        R"({"Resources":{"soft":"many"}})",
        R"({"States":[{"$type":"Evil.Payload, Orv.Game","Id":"x"}]})",
        R"({"States":[{"Id":"x","$type":"Perks.Core.PerkState, Orv.Game"}]})",
        R"({"States":[{"$type":"Configs.Meta.States.BuildingState, Orv.Game","BuildingType":"System.IO.File, mscorlib"}]})",
        R"({"States":[{"$type":"Configs.Meta.States.OutpostState, Orv.Game","KilledEnemyPoints":[0]}]})",
        R"({"States":[7]})",
    };
    for (const char* text : corrupt) {
        // Created anew in each pass, so that an error logged for an earlier text cannot satisfy
        // the check for this one.
        LogCapture log;
        Prefs.SetString("PlayerData", text);
        // Removes the copy left by the pass before; the one found below must come from this load.
        Prefs.DeleteKey("PlayerData_corrupt");
        Restart();
        Player->LoadData();
        EXPECT_TRUE(log.Contains(LogLevel::Error, "\"PlayerData\" cannot be read")) << text;
        EXPECT_EQ(Stored("PlayerData_corrupt"), text);
        EXPECT_EQ(Stored("PlayerData"), GoldenPlayerData) << text;
        // Nothing of the bad copy got in.
        EXPECT_EQ(Player->Data()->States().size(), 4U) << text;
    }

    // A stored value of another type is kept aside as it was, not as a text made of it.
    Prefs.SetInt("PlayerData", 5);
    Player->LoadData();
    // Find gives the value together with its type, while Stored would give a text. The comparison
    // therefore fails if the number 5 was kept as "5".
    ASSERT_NE(Prefs.Find("PlayerData_corrupt"), nullptr);
    EXPECT_EQ(*Prefs.Find("PlayerData_corrupt"), Engine::Prefs::PreferenceValue(5));
    EXPECT_EQ(Stored("PlayerData"), GoldenPlayerData);
    Prefs.SetFloat("MetaData", 1.5f);
    Meta->LoadData();
    ASSERT_NE(Prefs.Find("MetaData_corrupt"), nullptr);
    EXPECT_EQ(*Prefs.Find("MetaData_corrupt"), Engine::Prefs::PreferenceValue(1.5f));
    EXPECT_EQ(Stored("MetaData"), GoldenMetaData);

    LogCapture log;
    Prefs.SetString("MetaData", R"({"CurrentCharacterId":5})");
    Meta->LoadData();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "\"MetaData\" cannot be read"));
    EXPECT_EQ(Stored("MetaData_corrupt"), R"({"CurrentCharacterId":5})");
    EXPECT_EQ(Stored("MetaData"), GoldenMetaData);
}

// Before the configuration is loaded there is no start content: making the meta profile is an error and
// nothing is stored that a later run would keep.
TEST_F(ProfilesTest, TheMetaProfileCannotStartBeforeTheConfiguration)
{
    // Never receives a configuration, unlike the fixture's own manager, but shares its store with
    // it.
    ConfigManager unloaded{Resources};
    MetaProfileManager meta(unloaded, Prefs);
    EXPECT_THROW(meta.LoadData(), std::logic_error);
    EXPECT_FALSE(Prefs.HasKey("MetaData"));
    // The failed load leaves the manager without data, not with a half-filled profile.
    EXPECT_EQ(meta.Data(), nullptr);

    // A stored record is still read without the configuration.
    Meta->LoadData();
    // Written by the fixture's configured manager, which gives the next manager a record to read.
    const std::string stored = Stored("MetaData");
    MetaProfileManager again(unloaded, Prefs);
    again.LoadData();
    ASSERT_NE(again.Data(), nullptr);
    EXPECT_EQ(Stored("MetaData"), stored);
}

TEST_F(ProfilesTest, ASaveAfterCleanStoresNothingAndTheNextLoadRecreates)
{
    Player->LoadData();
    Player->AddResource("soft", 5);
    Player->Clean();
    // Clean removes both the data in memory and the stored record, so a caller that still holds
    // the manager has to expect a null Data.
    EXPECT_EQ(Player->Data(), nullptr);
    EXPECT_FALSE(Prefs.HasKey("PlayerData"));
    LogCapture log;
    // Without data there is nothing to write. If an empty record were stored here, the next load
    // would read it instead of building the start content.
    Player->Save();
    Player->SetIntroWatched();
    EXPECT_FALSE(Prefs.HasKey("PlayerData"));
    // Late readers and writers find nothing and change nothing.
    Player->AddResource("soft", 1);
    Player->ApplyContent(Building("NexusComponent", 1, 1));
    EXPECT_EQ(Player->GetResourceValue("soft"), 0);
    EXPECT_EQ(Player->GetState<BuildingState>("NexusComponent"), nullptr);
    EXPECT_TRUE(Player->GetStates<BuildingState>().empty());
    Player->LoadData();
    // The manager can be used again after Clean. Soft is back at 100, without the 5 added before.
    EXPECT_EQ(Stored("PlayerData"), GoldenPlayerData);
}

TEST_F(ProfilesTest, TextsAreStoredWithInvalidUtf8ReplacedAndReadBack)
{
    Player->LoadData();
    // The byte FF cannot occur in UTF-8, and JSON text has to be valid UTF-8.
    Player->Data()->AddQuest("q\xff");
    Player->Save();
    // EF BF BD is the UTF-8 form of U+FFFD, the replacement character. The quotes in the search
    // make sure that it is the last thing in the quest's name.
    EXPECT_NE(Stored("PlayerData").find("\"q\xEF\xBF\xBD\""), std::string::npos);
    Restart();
    Player->LoadData();
    EXPECT_TRUE(Player->Data()->HasQuest("q\xEF\xBF\xBD"));
}

TEST_F(ProfilesTest, ResourceSumsAreClampedToTheAmountRange)
{
    Player->LoadData();
    constexpr auto max = std::numeric_limits<std::int32_t>::max();
    constexpr auto min = std::numeric_limits<std::int32_t>::min();
    Player->SetResourceValue("soft", max - 1);
    // The sum would pass the maximum by 4, and adding in 32 bits would overflow, which is
    // undefined for signed integers.
    Player->AddResource("soft", 5);
    EXPECT_EQ(Player->GetResourceValue("soft"), max);
    Player->SetResourceValue("soft", min + 1);
    Player->AddResource("soft", -5);
    // The profile itself accepts negative amounts down to the smallest integer. The floor of 0
    // belongs to the resource system and does not apply to direct calls.
    EXPECT_EQ(Player->GetResourceValue("soft"), min);
    // Setting needs a resource that already exists and ignores others, whereas granting resource
    // content adds an entry for a new id.
    Player->SetResourceValue("unknown", 5);
    EXPECT_EQ(Player->GetResourceValue("unknown"), 0);
}

TEST_F(ProfilesTest, TheLevelToPlay)
{
    Meta->LoadData();
    // GetActualLevel returns a null pointer for an id that is not configured, which is turned into
    // "none" here to keep the comparisons simple.
    auto level = [&](std::string_view hard = "") {
        const auto* data = Meta->GetActualLevel(hard);
        return data != nullptr ? data->LevelId : std::string("none");
    };
    EXPECT_EQ(level(), "level_1");
    EXPECT_EQ(level("level_3"), "level_3");
    EXPECT_EQ(level("nope"), "none");
    Meta->Data()->LastLoadedLevel = "level_2";
    // A level that was loaded but not completed is offered again.
    EXPECT_EQ(level(), "level_2");
    Meta->SetLevelCompleted();
    // Completing adds the last loaded level to the completed ones, and the next in the configured
    // order follows.
    EXPECT_EQ(level(), "level_3");
    Meta->Data()->LastLoadedLevel = "level_3";
    Meta->SetLevelCompleted();
    // There is no level after the last one, so it stays the one to play even when completed.
    EXPECT_EQ(level(), "level_3");
    EXPECT_EQ(Meta->Data()->LevelsCompleted, (std::vector<std::string>{"level_2", "level_3"}));
    // There was no call to Save, so the list can survive the restart only because completing a
    // level stores the profile.
    Restart();
    Meta->LoadData();
    EXPECT_EQ(Meta->Data()->LevelsCompleted, (std::vector<std::string>{"level_2", "level_3"}));
}

TEST_F(ProfilesTest, CharacterLevelFollowsTheExperienceHeld)
{
    Player->LoadData();
    // The configured thresholds are 0, 10 and 30, and a level is reached above its threshold: 10
    // still gives level 1, 11 gives level 2 and 31 gives level 3. Beyond the last entry the level
    // stays at 3, as for 500, and with 0 experience it is 1.
    const std::pair<int, int> cases[] = {{0, 1}, {10, 1}, {11, 2}, {31, 3}, {500, 3}};
    for (const auto& [xp, expected] : cases) {
        Player->SetResourceValue("xp", xp);
        EXPECT_EQ(Player->GetCharacterLevel("hero"), expected) << xp;
    }
    // An unknown character has level 0, which no configured character has here.
    EXPECT_EQ(Player->GetCharacterLevel("nobody"), 0);
}

} // namespace
} // namespace Orv::Core::Testing
