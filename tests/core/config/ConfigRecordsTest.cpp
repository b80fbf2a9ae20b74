/*
 * Checks how configuration records are read from JSON and how their lookup methods choose an
 * entry. Each document goes through a reading context that checks types and member names, resolves
 * sub-assets by address and builds the records, and the tests then query those records directly.
 * The lookup cases concentrate on what happens away from the plain match: unknown ids, values
 * beyond the last entry, empty lists and null fields. These rules differ from one record to the
 * next, so a fallback in one of them says nothing about another.
 */
#include "core/config/GlobalConfigStorage.h"

#include <gtest/gtest.h>

namespace Orv::Core {
namespace {

using nlohmann::json;

// Reads one record from inline JSON, with sub-assets from a map of documents.
template <typename T>
std::shared_ptr<T> Read(const json& document, std::map<std::string, json> assets = {})
{
    // The loader keeps its own copy of the map and throws for an address that is not in it, so a
    // mistyped reference in a test shows up as an error and not as an empty record. "Test/Doc" is
    // the name that error texts start with.
    ConfigJsonContext context([assets](const std::string& address) {
        auto it = assets.find(address);
        if (it == assets.end()) {
            throw ConfigError("no asset at " + address);
        }
        return it->second;
    });
    return context.ReadDocument<T>(document, "Test/Doc");
}

// Turns a ConfigError into its text so that the whole message can be compared. The fixed text
// returned when nothing was thrown makes a missing error show as a mismatch; exceptions of other
// types pass through.
std::string ErrorOf(const std::function<void()>& fn)
{
    try {
        fn();
    } catch (const ConfigError& error) {
        return error.what();
    }
    return "no error";
}

TEST(ConfigJson, StrictTypesAndUnknownMembersNameTheFileAndPath)
{
    EXPECT_EQ(ErrorOf([] { Read<CommonConfig>(json{{"LoseDelay", "2"}}); }),
              "Test/Doc: $.LoseDelay: expected a number, got string");
    // A fraction is refused for an integer member rather than cut to 1. The path counts array
    // elements from zero, so it leads straight to the faulty value.
    EXPECT_EQ(ErrorOf([] { Read<WaveConfig>(json::parse(R"({"_datas":[{"PortalData":[{"Count":1.5}]}]})")); }),
              "Test/Doc: $._datas[0].PortalData[0].Count: expected an integer, got number");
    // The misspelt name is an error of its own. If it were skipped, the real member would silently
    // keep its default.
    EXPECT_EQ(ErrorOf([] { Read<CommonConfig>(json{{"LooseDelay", 2}}); }),
              "Test/Doc: $: unknown member \"LooseDelay\"");
    // An entity marker and a polymorphic object both use "$type" but are checked against different
    // sets of names, which is why this text and the next one differ.
    EXPECT_EQ(ErrorOf([] { Read<EnemyTypeData>(json::parse(R"({"EnemyType":{"$type":"GhostComponent"}})")); }),
              "Test/Doc: $.EnemyType: unknown kind marker \"GhostComponent\"");
    EXPECT_EQ(ErrorOf([] { Read<UpgradeItem>(json::parse(R"({"Condition":[{"$type":"NoSuchCondition"}]})")); }),
              "Test/Doc: $.Condition[0]: unknown kind \"NoSuchCondition\" of Condition");
    EXPECT_EQ(ErrorOf([] { Read<BuffDataConfig>(json{{"BuffEnding", "Forever"}}); }),
              "Test/Doc: $.BuffEnding: unknown value \"Forever\"");
}

TEST(ConfigJson, DefaultsReferencesAndPolymorphicFields)
{
    // The same wave address is listed twice on purpose, to show that a sub-asset is read once and
    // then shared. A change made through one entry would therefore be seen through the other.
    auto level = Read<LevelConfig>(json::parse(R"({
        "Waves": ["Waves/W1", "Waves/W1"],
        "BuildingsUpgradeConfig": {"BuildingUpgradeDatas": [{"BuildingType": {"$type": "TeslaTowerComponent"},
            "CanBuild": true,
            "Levels": [{"Item": {"$type": "BuildingContent", "Id": "t", "Type": {"$type": "TeslaTowerComponent"}, "Level": 1},
                        "Condition": [{"$type": "WaveCondition", "WavePassed": 1}],
                        "Price": {"ResourceAmounts": [{"ResourceId": "Gold", "Amount": 30}]}}]}]}
    })"),
                                    {{"Waves/W1", json::parse(R"({"_datas":[{"PortalId":"p","PortalData":[{"EnemyId":"grunt"}]}]})")}});
    ASSERT_EQ(level->Waves.size(), 2U);
    EXPECT_EQ(level->Waves[0], level->Waves[1]); // one address, one record
    const auto& spawn = level->Waves[0]->Datas()[0].PortalData[0];
    // The wave document gives nothing but the enemy id, so the count of 1, the delay of 1 s and
    // the absent reward are defaults, and the display name is built from them.
    EXPECT_EQ(spawn.Count, 1);
    EXPECT_FLOAT_EQ(spawn.Delay, 1.0F);
    EXPECT_FALSE(spawn.Reward.has_value());
    EXPECT_EQ(spawn.DisplayName(), "'grunt'x1_1sec");

    const UpgradeItem* item = nullptr;
    // With the third argument false the level has to match exactly; the found item comes back
    // through the last argument.
    ASSERT_TRUE(level->BuildingsUpgradeConfig->TryGetBuildingLevelData("TeslaTowerComponent", 1, false, item));
    EXPECT_EQ(item->LevelInfo(), "1");
    EXPECT_EQ(item->Price->ResourceAmounts[0].Amount, 30);
    EXPECT_EQ(item->Condition[0]->Kind(), Conditions::ConditionKind::Wave);

    auto tower = Read<TowerTypeConfig>(json::parse(
        R"({"Type":{"$type":"CrystalicTowerComponent"},"AttackType":{"$type":"ProjectileAttackType","ProjectileId":"crystal"}})"));
    auto attack = std::dynamic_pointer_cast<ProjectileAttackType>(tower->AttackType);
    ASSERT_TRUE(attack);
    EXPECT_EQ(attack->Count, 1); // the authored record keeps its constructed defaults
    EXPECT_TRUE(tower->HasSpawnDelay);
}

TEST(ConfigLookups, LevelsOrder)
{
    auto holder = Read<LevelHolderConfig>(json::parse(R"({
        "_datas": [{"LevelId": "L1"}, {"LevelId": "L2"}, {"LevelId": "L3"}],
        "_levelsOrder": ["L1", "L2", "L3", "L2"]})"));
    EXPECT_EQ(holder->FirstLevel()->LevelId, "L1");
    // L2 stands in the order twice, and the first place counts.
    EXPECT_EQ(holder->GetLevelIndex("L2"), 1);
    EXPECT_EQ(holder->GetLevelIndex("L9"), -1);
    EXPECT_EQ(holder->GetNextLevel("L1")->LevelId, "L2");
    // An unknown id has index -1, and the level after it is the first one, so an outdated id
    // starts the order from the beginning.
    EXPECT_EQ(holder->GetNextLevel("L9")->LevelId, "L1");
    holder->_levelsOrder = {"L1", "L3"};
    // The last level is followed by itself, so null is returned just when the order is empty.
    EXPECT_EQ(holder->GetNextLevel("L3")->LevelId, "L3");
    holder->_levelsOrder.clear();
    EXPECT_EQ(holder->GetNextLevel("L1"), nullptr);
    EXPECT_EQ(holder->FirstLevel(), nullptr);
}

TEST(ConfigLookups, CharacterLevels)
{
    json levels = json::array();
    for (int i = 1; i <= 10; ++i) {
        levels.push_back({{"_level", i}, {"_expForLevel", i == 1 ? 0 : i == 2 ? 100 : i * 100}});
    }
    // The thresholds are now 0, 100 and 250 for the first three levels, and from level 4 on a
    // hundred times the level.
    levels[2]["_expForLevel"] = 250;
    auto character = Read<CharacterConfig>(json{{"Id", "hero"}, {"_levels", levels}});
    // A level above the highest one gives the highest, here 10 for 99.
    EXPECT_EQ(character->GetLevel(99)->Level(), 10);
    EXPECT_EQ(character->GetLevel(3)->Level(), 3);
    // The JSON sets no health, so 100 is the record's default.
    EXPECT_EQ(character->GetLevel(1)->Health(), 100);
    struct Case {
        int Experience;
        int Level;
    };
    // A threshold has to be exceeded, not just reached: 100 still gives level 1 and 101 gives
    // level 2, and likewise 250 gives 2 and 251 gives 3. Negative experience stays at level 1, and
    // very large values stop at level 10.
    for (auto c : {Case{0, 1}, Case{-5, 1}, Case{100, 1}, Case{101, 2}, Case{250, 2}, Case{251, 3}, Case{99999, 10}}) {
        EXPECT_EQ(character->GetLevelDataByExp(c.Experience)->Level(), c.Level) << c.Experience;
    }
}

TEST(ConfigLookups, CompareBuffs)
{
    auto buffs = Read<BuffsConfig>(json::parse(R"({"_buffsData": [
        {"Id": "s12", "BuffType": {"$type": "SpeedBuffComponent"}, "Value": 1.2},
        {"Id": "s15", "BuffType": {"$type": "SpeedBuffComponent"}, "Value": 1.5},
        {"Id": "s15low", "BuffType": {"$type": "SpeedBuffComponent"}, "Value": 1.5, "GreaterMeansBetter": false},
        {"Id": "stun3", "BuffType": {"$type": "StunComponent"}, "ChangeValueBuffType": false, "Duration": 3},
        {"Id": "stun3b", "BuffType": {"$type": "StunComponent"}, "ChangeValueBuffType": false, "Duration": 3}]})"));
    bool better = true;
    // The return value says whether the two buffs can be compared at all, and the last argument
    // says whether the second beats the first. Here 1.5 beats 1.2.
    EXPECT_TRUE(buffs->CompareBuffs("s12", "s15", better));
    EXPECT_TRUE(better);
    // The values are the same as before, but the second buff sets GreaterMeansBetter to false, so
    // its higher value counts as worse.
    EXPECT_TRUE(buffs->CompareBuffs("s12", "s15low", better));
    EXPECT_FALSE(better);
    // These two are compared by duration, and 3 against 3 is a tie, which does not count as
    // better.
    EXPECT_TRUE(buffs->CompareBuffs("stun3", "stun3b", better));
    EXPECT_FALSE(better);
    // Set to true beforehand so that the check below proves the call itself writes false when the
    // buff types differ.
    better = true;
    EXPECT_FALSE(buffs->CompareBuffs("s12", "stun3", better));
    EXPECT_FALSE(better);
    EXPECT_EQ(buffs->GetBuff("nope"), nullptr);
    EXPECT_EQ(buffs->GetBuff("s12")->DisplayName(), "SpeedBuffComponent");
}

TEST(ConfigLookups, PilesEffectsAndResources)
{
    auto drops = Read<ResourceDropConfig>(json::parse(
        R"({"_resourcePiles":[{"MaxAmount":10,"Divider":1},{"MaxAmount":100,"Divider":10},{"MaxAmount":1000,"Divider":100}]})"));
    // A pile covers amounts up to and including its maximum: 10 still fits the first and 11 moves
    // to the second. Amounts above every maximum, such as 5000, get the last pile.
    EXPECT_EQ(drops->GetPileData(10)->Divider, 1);
    EXPECT_EQ(drops->GetPileData(11)->Divider, 10);
    EXPECT_EQ(drops->GetPileData(5000)->Divider, 100);
    EXPECT_EQ(drops->ResourceDropAudioKey(), "resource_drop");

    auto effects = Read<EffectsConfig>(json::parse(R"({"_effects":[
        {"Type":"TeslaHit","Effect":null},{"Type":"None","Effect":"Fx/Default"},{"Type":"TeslaHit","Effect":"Fx/Tesla"},
        {"Type":"BasicHit","Effect":"Fx/Basic"}]})"));
    // The first entry for a type decides. For TeslaHit that entry is null, so the effect of type
    // None is used, and the later "Fx/Tesla" entry is not consulted.
    EXPECT_EQ(effects->GetEffect(EffectType::TeslaHit), "Fx/Default");
    EXPECT_EQ(effects->GetEffect(EffectType::BasicHit), "Fx/Basic");
    EXPECT_EQ(effects->GetEffect(EffectType::MassiveHit), "Fx/Default");
    EXPECT_EQ(effects->DefaultMaxAmount(), 5);

    auto resources = Read<ResourcesConfig>(json::parse(R"({"ResourceDatas":[{"ResourceId":"Gold"}]})"));
    // This id is not in the list read above, so being a tower currency does not depend on having
    // an entry there.
    EXPECT_TRUE(resources->IsTowerCurrency("TeslaTowerResource"));
    EXPECT_FALSE(resources->IsTowerCurrency("Gold"));
    EXPECT_EQ(resources->GetData("Gold")->ResourceCollectAudioKey, "resource_collect");
    EXPECT_EQ(resources->GetData("gold"), nullptr);
}

TEST(ConfigLookups, BuildingsAndOutposts)
{
    auto upgrades = Read<BuildingsUpgradeConfig>(json::parse(R"({"BuildingUpgradeDatas":[{"BuildingType":{"$type":"NexusComponent"},
        "Levels":[{"Item":{"$type":"BuildingContent","Level":1}},{"Item":{"$type":"BuildingContent","Level":2}},
                  {"Item":{"$type":"BuildingContent","Level":3}}]}]})"));
    const UpgradeItem* item = nullptr;
    // With the flag set, level 5 falls back to the highest configured level, 3. Without it the
    // call fails and clears the item, and a building type that is not configured fails either way.
    EXPECT_TRUE(upgrades->TryGetBuildingLevelData("NexusComponent", 5, true, item));
    EXPECT_EQ(item->LevelInfo(), "3");
    EXPECT_FALSE(upgrades->TryGetBuildingLevelData("NexusComponent", 5, false, item));
    EXPECT_EQ(item, nullptr);
    EXPECT_FALSE(upgrades->TryGetBuildingLevelData("TeslaTowerComponent", 1, true, item));

    auto views = Read<BuildingsViewConfig>(json::parse(
        R"({"BuildingViewDatas":[{"BuildingType":{"$type":"NexusComponent"},"ViewLevels":[{"Level":1,"ViewTemplate":"N1"}]}]})"));
    EXPECT_NE(views->GetData("NexusComponent"), nullptr);
    // The type name is compared as a whole, so a qualified name does not find the short one.
    EXPECT_EQ(views->GetData("Orv::Buildings::NexusComponent"), nullptr);
    EXPECT_EQ(views->GetData("NexusComponent")->GetLevelView(1)->ViewTemplate, "N1");

    auto outpost = Read<OutpostConfig>(json::parse(R"({"OutpostId":"o1",
        "DefaultData":[{"LevelRewardData":{"TargetLevel":1,"Reward":[]}},{"LevelRewardData":{"TargetLevel":2,"Reward":[{"ResourceId":"Gold","Amount":5}]}},
                       {"LevelRewardData":{"TargetLevel":3}}],
        "EnemyData":[{"EnemyId":"grunt","LevelData":[{"TargetLevel":2,"Reward":[]}]}]})"));
    // A level that is not configured gives the first entry, not the nearest: asking for 7 returns
    // level 1 although level 3 exists.
    EXPECT_EQ(outpost->GetNextOrClosestLevelData(7)->LevelRewardData->TargetLevel, 1);
    const std::vector<ResourceAmount>* reward = nullptr;
    // The enemy's own reward for level 2 is empty, so the pointer is set to the default reward of
    // that level, 5 Gold.
    EXPECT_TRUE(outpost->GetEnemyReward(outpost->EnemyData[0], 2, reward));
    EXPECT_EQ((*reward)[0].Amount, 5);
    // False has two forms. Level 1 has a default entry with an empty list, so the pointer is valid
    // but there is nothing in it; level 9 has no entry at all and the pointer becomes null.
    // Callers have to check it before use.
    EXPECT_FALSE(outpost->GetEnemyReward(outpost->EnemyData[0], 1, reward));
    ASSERT_NE(reward, nullptr);
    EXPECT_TRUE(reward->empty());
    EXPECT_FALSE(outpost->GetEnemyReward(outpost->EnemyData[0], 9, reward));
    EXPECT_EQ(reward, nullptr);

    // A holder that was never filled from JSON has to answer a lookup with null instead of
    // failing.
    OutpostHolderConfig noList;
    EXPECT_EQ(noList.GetData("o1"), nullptr);
}

TEST(ConfigRecords, BuildingContentCloneLeavesTheConfiguredContentAlone)
{
    BuildingContent configured;
    configured.Id = "tesla";
    configured.Type = EntityKindMarker::Of("TeslaTowerComponent");
    configured.SpotId = 1;
    configured.Level = 2;
    auto clone = configured.Clone();
    // The clone is edited while the configured record must stay as it was authored, so SpotId has
    // to be a separate value in each.
    clone->SpotId = 7;
    EXPECT_EQ(configured.SpotId, 1);
    EXPECT_EQ(clone->Type, configured.Type);
    EXPECT_EQ(clone->Level, 2);
}

} // namespace
} // namespace Orv::Core
