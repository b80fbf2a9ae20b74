/*
 * Pins the byte layout of the enemy and perk level tables and checks that the readers take back
 * what the writer produces. Objects are built in memory, encoded through BinaryWriter,
 * WriteTaggedRecord or EncodeTableRecord, compared with hex literals, and decoded again.
 * Hand-written hex then feeds the readers short records, null markers, wide tags and malformed
 * data, each with its expected result or BinaryErrorKind. The last two tests leave the bytes aside
 * and check lookup by enemy id and level. Changing member order, tags or count encoding changes
 * these literals, and files already written would no longer read the same.
 */
#include "core/config/AttackType.h"
#include "core/config/BinaryReader.h"
#include "core/config/Condition.h"
#include "core/config/EnemyLevelsConfig.h"
#include "core/config/PerkLevelsConfig.h"
#include "engine/core/Log.h"
#include "tools/tables/TableWriter.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Orv::Core {
namespace {

using namespace Orv::Core::Conditions;

using Bytes = std::vector<std::uint8_t>;

// Strips the spaces, then reads the digits two at a time, so spacing in a literal is only for
// people: "01 0A" and "010A" both give {1, 10}. Empty text gives no bytes. An unpaired last digit
// is dropped, so a literal must spell whole bytes.
Bytes Hex(std::string_view text)
{
    std::string digits;
    for (char c : text) {
        if (c != ' ') {
            digits.push_back(c);
        }
    }
    Bytes out;
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2) {
        out.push_back(static_cast<std::uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    }
    return out;
}

// Enemy "a" with a single level 1, no buffs, and DefaultAttributes left null. The golden bytes of
// the enemy table test spell out these values, so a change here needs the same change there. Each
// call builds new objects, so a test may modify its table.
std::shared_ptr<EnemyLevelsConfig> OneMeleeEnemy()
{
    auto table = std::make_shared<EnemyLevelsConfig>();
    auto enemy = std::make_shared<EnemyTypeLevelData>();
    enemy->EnemyId = "a";
    auto level = std::make_shared<EnemyLevelData>();
    level->Level = 1;
    // Values are positional and follow the order of the golden bytes: AttackDamage is first (10),
    // AttackDistance fourth (1.5) and Health sixth (100).
    level->Attributes = std::make_shared<CombatAttributes>(CombatAttributes{10, 0, 0, 1.5F, 1.0F, 100, 2, 3.0F});
    level->Attack = std::make_shared<MeleeAttackType>();
    enemy->Levels.push_back(level);
    // Levels is an optional, so emplace both engages it and fills it with one entry. Left
    // disengaged, it would be written as a null list.
    table->Levels.emplace({enemy});
    return table;
}

// Builds the table from writer primitives in file order: table header, entry count, perk id, level
// count, union tag, level header, two values. The sizes add up as 1 + 4 + 9 + 4 + 1 + 1 + 4 + 4 =
// 28.
TEST(BinaryTable, PerkTableWorkedExampleIsTwentyEightBytes)
{
    BinaryWriter writer;
    writer.WriteObjectHeader(1);
    writer.WriteCount(1);
    // A UTF-8 string has two counts before its text: the complement of its byte length, then its
    // length in UTF-16 units. For "s" that is ~1 = -2 = FEFFFFFF, then 01000000, then 73. The
    // negative first count tells this form from UTF-16, which starts with a positive length.
    writer.WriteString("s");
    writer.WriteCount(1);
    writer.WriteUnionTag(10);
    writer.WriteObjectHeader(2);
    writer.WriteInt32(1);
    writer.WriteFloat(0.05F);
    EXPECT_EQ(writer.Bytes(), Hex("01 01000000 FEFFFFFF 01000000 73 01000000 0A 02 01000000 CDCC4C3D"));
    EXPECT_EQ(writer.Bytes().size(), 28U);

    BinaryReader reader(writer.Bytes());
    // Reads must mirror the writes in order and type, since no field names are stored. The second
    // argument is how many members the type declares; a header may hold fewer, but not more.
    EXPECT_EQ(reader.ReadObjectHeader("PerkLevelsConfig", 1), 1);
    EXPECT_EQ(reader.ReadCount(), 1);
    EXPECT_EQ(reader.ReadString(), "s");
    EXPECT_EQ(reader.ReadCount(), 1);
    EXPECT_EQ(reader.ReadUnionTag(), 10);
    EXPECT_EQ(reader.ReadObjectHeader("SwordsPerkLevel", 2), 2);
    EXPECT_EQ(reader.ReadInt32(), 1);
    EXPECT_FLOAT_EQ(reader.ReadFloat(), 0.05F);
    EXPECT_EQ(reader.Remaining(), 0U);
}

// The literal reads: two table members, one enemy, its two members, id "a", one level, its four
// members, Level 1, then 08 and eight four-byte attributes. Zero buffs follow, then melee tag 03
// with its two flags, and FF for the null DefaultAttributes. Numbers are little-endian: 100 is
// 64000000 and 1.5 is 0000C03F.
TEST(BinaryTable, EnemyTableGoldenBytesAndRoundTrip)
{
    auto bytes = EncodeTableRecord(*OneMeleeEnemy());
    EXPECT_EQ(bytes, Hex("02 01000000 02 FEFFFFFF 01000000 61 01000000 04 01000000"
                         " 08 0A000000 00000000 00000000 0000C03F 0000803F 64000000 02000000 00004040"
                         " 00000000 03 02 01 01 FF"));

    auto table = EnemyLevelsConfig::Decode(bytes);
    ASSERT_TRUE(table && table->Levels);
    ASSERT_EQ(table->Levels->size(), 1U);
    const auto& enemy = *table->Levels->front();
    EXPECT_EQ(enemy.EnemyId, "a");
    // The argument is the level's number, not its index. The result is a plain pointer into data
    // that the table owns, so the table must outlive it.
    const auto* level = enemy.GetLevel(1);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->Attributes->Health, 100);
    EXPECT_FLOAT_EQ(level->Attributes->AttackDistance, 1.5F);
    EXPECT_TRUE(level->Buffs.empty());
    ASSERT_TRUE(level->Attack);
    EXPECT_EQ(level->Attack->Kind(), AttackKind::Melee);
    EXPECT_EQ(table->DefaultAttributes, nullptr);

    // Bytes after the table are ignored.
    bytes.push_back(0x42);
    EXPECT_NO_THROW(EnemyLevelsConfig::Decode(bytes));
}

// Null and empty lists differ in the file and must still differ after reading. A null list has
// count FFFFFFFF (-1) and comes back as a disengaged optional; a list without entries has count 0
// and comes back engaged. A null object is the single byte FF in place of its member count.
TEST(BinaryTable, EmptyAndNullTables)
{
    EnemyLevelsConfig nullLevels;
    EXPECT_EQ(EncodeTableRecord(nullLevels), Hex("02 FFFFFFFF FF"));
    auto decoded = EnemyLevelsConfig::Decode(EncodeTableRecord(nullLevels));
    EXPECT_FALSE(decoded->Levels.has_value());

    PerkLevelsConfig perks;
    perks.PerkLevels.emplace();
    EXPECT_EQ(EncodeTableRecord(perks), Hex("01 00000000"));
    auto readBack = PerkLevelsConfig::Decode(EncodeTableRecord(perks));
    ASSERT_TRUE(readBack->PerkLevels);
    EXPECT_TRUE(readBack->PerkLevels->empty());
}

TEST(BinaryTable, EveryAttackKindRoundTripsWithItsFixedFlags)
{
    auto explosion = std::make_shared<ExplosionAttackType>();
    explosion->AttackDelay = 0.5F;
    explosion->DieAfterExplosion = true;
    explosion->ExplosionParticles = "boomer_explosion";
    auto cone = std::make_shared<ConeAttackType>();
    cone->Width1 = 1;
    cone->Width2 = 2;
    cone->Length = 3;
    cone->Lifetime = 4;
    cone->TickDuration = 0.25F;
    auto projectile = std::make_shared<ProjectileAttackType>();
    projectile->ProjectileId = "archer_projectile";
    projectile->Count = 3;
    projectile->SpreadRadius = 0.5F;
    projectile->HasGuaranteedAngle = true;
    projectile->GuaranteedSpreadRadius = 0.1F;
    auto bomb = std::make_shared<ProjectileBombAttackType>();
    bomb->ProjectileId = "mortar_projectile";
    bomb->Count = 2;
    bomb->ExplosionId = "mortar_explosion";
    bomb->DamageRadius = 2.5F;

    // Order matters: an attack's index in this list is its union tag, from explosion at 0 through
    // melee at 3 to bomb at 6. The loop compares the index with the first byte written and with
    // the Kind read back.
    std::vector<std::shared_ptr<AttackType>> kinds{explosion, std::make_shared<CapturingAttackType>(), cone,
                                                   std::make_shared<MeleeAttackType>(), projectile,
                                                   std::make_shared<SquareAttackType>(), bomb};
    for (std::size_t tag = 0; tag < kinds.size(); ++tag) {
        BinaryWriter writer;
        WriteTaggedRecord<AttackType>(writer, kinds[tag].get());
        EXPECT_EQ(writer.Bytes()[0], tag);
        BinaryReader reader(writer.Bytes());
        auto back = AttackType::ReadTagged(reader);
        ASSERT_TRUE(back);
        EXPECT_EQ(static_cast<std::size_t>(back->Kind()), tag);
        EXPECT_EQ(back->CheckDistanceWhenAttacked(), kinds[tag]->CheckDistanceWhenAttacked());
        EXPECT_EQ(back->AllowRotationWhenAttacked(), kinds[tag]->AllowRotationWhenAttacked());
        EXPECT_EQ(reader.Remaining(), 0U);
    }
    // The flags are written from the kind: melee 1 1, cone 0 0, bomb 0 0.
    BinaryWriter melee;
    WriteTaggedRecord<AttackType>(melee, kinds[3].get());
    EXPECT_EQ(melee.Bytes(), Hex("03 02 01 01"));

    // The loop compares no members beyond the flags, so the bomb is read once more to check its
    // values. ReadTagged returns the base type, hence the cast.
    BinaryWriter writer;
    WriteTaggedRecord<AttackType>(writer, bomb.get());
    BinaryReader reader(writer.Bytes());
    auto back = std::dynamic_pointer_cast<ProjectileBombAttackType>(AttackType::ReadTagged(reader));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->ProjectileId, "mortar_projectile");
    EXPECT_EQ(back->Count, 2);
    EXPECT_EQ(back->ExplosionId, "mortar_explosion");
    EXPECT_FLOAT_EQ(back->DamageRadius, 2.5F);

    BinaryWriter nullWriter;
    // The template argument has to be named, because nullptr gives the compiler no type to deduce.
    WriteTaggedRecord<AttackType>(nullWriter, nullptr);
    EXPECT_EQ(nullWriter.Bytes(), Hex("FF"));
}

// The first byte of a union value picks its form: a small value such as 3 is the tag itself, 250
// (FA) announces a two-byte tag, and 251 to 255 read as null.
TEST(BinaryTable, UnionHeaders)
{
    for (std::uint8_t marker : {251, 252, 253, 254, 255}) {
        // Braces make a vector holding this one byte; parentheses would make a vector of that many
        // zeros.
        Bytes bytes{marker};
        BinaryReader reader(bytes);
        EXPECT_EQ(AttackType::ReadTagged(reader), nullptr) << int(marker);
    }
    // After FA the tag is a little-endian 16-bit number, so 0300 is 3, melee. Then come the member
    // count 02 and two flag bytes, both false.
    auto wideBytes = Hex("FA 0300 02 00 00");
    BinaryReader wide(wideBytes);
    auto melee = AttackType::ReadTagged(wide);
    ASSERT_TRUE(melee);
    EXPECT_EQ(melee->Kind(), AttackKind::Melee);
    // Flags read back as the kind's own, whatever the bytes said.
    EXPECT_TRUE(melee->CheckDistanceWhenAttacked());
}

// Members can be missing only from the end, since a header gives a count and no names.
TEST(BinaryTable, FewerMembersReadAsZeroNotDefaults)
{
    // Three of the eight attributes are present: 5, 1.0 and 2.0. AttackDistance is the fourth and
    // Health the sixth, so both read as 0.
    auto threeBytes = Hex("03 05000000 0000803F 00000040");
    BinaryReader three(threeBytes);
    auto attributes = CombatAttributes::Read(three);
    ASSERT_TRUE(attributes);
    EXPECT_EQ(attributes->AttackDamage, 5);
    EXPECT_FLOAT_EQ(attributes->AttackDistance, 0.0F);
    EXPECT_EQ(attributes->Health, 0);

    // A member count of zero still yields an object, with zeroed members; FF, below, is what
    // yields null.
    auto zeroBytes = Hex("00");
    BinaryReader zero(zeroBytes);
    auto empty = CombatAttributes::Read(zero);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->AttackDamage, 0);
    EXPECT_FLOAT_EQ(empty->Speed, 0.0F);

    auto nullHeaderBytes = Hex("FF");
    BinaryReader nullHeader(nullHeaderBytes);
    EXPECT_EQ(CombatAttributes::Read(nullHeader), nullptr);

    // A projectile record cut after its id reads Count 0, not 1.
    auto projectileBytes = Hex("04 03 00 01 FEFFFFFF 01000000 70");
    // Tag 04, count 03, two flag bytes, then the string "p". The flags count as members, so three
    // members end right after the id.
    BinaryReader projectile(projectileBytes);
    auto shot = std::dynamic_pointer_cast<ProjectileAttackType>(AttackType::ReadTagged(projectile));
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->ProjectileId, "p");
    EXPECT_EQ(shot->Count, 0);

    // A level with three members has no attack.
    auto levelBytes = Hex("03 02000000 FF 00000000");
    // The three members are Level 2, null attributes (FF) and zero buffs.
    BinaryReader level(levelBytes);
    auto data = EnemyLevelData::Read(level);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->Level, 2);
    EXPECT_EQ(data->Attack, nullptr);
}

// ReadString accepts both encodings and gives the same text. The sample has 7 UTF-16 units but 10
// UTF-8 bytes, as ü takes two bytes and ✓ three, so mixing up the two lengths would show.
TEST(BinaryTable, StringForms)
{
    BinaryWriter utf16;
    utf16.WriteStringUtf16("Grünt ✓");
    BinaryWriter utf8;
    utf8.WriteString("Grünt ✓");
    BinaryReader a(utf16.Bytes());
    BinaryReader b(utf8.Bytes());
    EXPECT_EQ(a.ReadString(), b.ReadString());
    EXPECT_EQ(utf8.Bytes()[4], 7); // UTF-16 length after the byte count

    // Length 0 is the empty string and -1 is null. As -1 is also the complement of 0, the UTF-8
    // form cannot express an empty string.
    auto formsBytes = Hex("00000000 FFFFFFFF");
    BinaryReader forms(formsBytes);
    EXPECT_EQ(forms.ReadString(), std::string());
    EXPECT_EQ(forms.ReadString(), std::nullopt);
}

struct ErrorCase {
    const char* Name;
    const char* Bytes;
    BinaryErrorKind Expected;
};

// The kind of error follows from what is wrong: data that ends early gives InsufficientBuffer,
// more members than declared InvalidPropertyCount, a list count below -1 InvalidLength, and an
// unknown tag InvalidTag.
TEST(BinaryTable, MalformedTablesEndInTheReadersErrors)
{
    // Some cases turn on one number. FEFFFFFF (-2) is refused as a list count, though it may start
    // a string. F0FFFFFF claims 15 UTF-8 bytes where one is left. Tag 07 is one above the highest
    // attack tag. The wide tag FA 0001 is 256, whose low byte alone would be 0, a known attack.
    const ErrorCase cases[] = {
        {"empty input", "", BinaryErrorKind::InsufficientBuffer},
        {"too many table members", "03", BinaryErrorKind::InvalidPropertyCount},
        {"array count beyond data", "02 10000000", BinaryErrorKind::InsufficientBuffer},
        {"negative array count", "02 FEFFFFFF", BinaryErrorKind::InvalidLength},
        {"truncated entry", "02 01000000 02 FEFFFFFF", BinaryErrorKind::InsufficientBuffer},
        {"utf16 length beyond data", "02 01000000 02 05000000 6100", BinaryErrorKind::InsufficientBuffer},
        {"utf8 length beyond data", "02 01000000 02 F0FFFFFF 01000000 61", BinaryErrorKind::InsufficientBuffer},
        {"level with five members", "02 01000000 02 00000000 01000000 05", BinaryErrorKind::InvalidPropertyCount},
        {"unknown attack tag", "02 01000000 02 00000000 01000000 04 01000000 FF 00000000 07",
         BinaryErrorKind::InvalidTag},
        {"wide unknown attack tag", "02 01000000 02 00000000 01000000 04 01000000 FF 00000000 FA 0001",
         BinaryErrorKind::InvalidTag},
        {"melee with three members", "02 01000000 02 00000000 01000000 04 01000000 FF 00000000 03 03",
         BinaryErrorKind::InvalidPropertyCount},
        {"attributes with nine members", "02 00000000 09", BinaryErrorKind::InvalidPropertyCount},
        {"truncated float", "02 00000000 08 01000000 0000", BinaryErrorKind::InsufficientBuffer},
    };
    for (const auto& c : cases) {
        auto bytes = Hex(c.Bytes);
        try {
            EnemyLevelsConfig::Decode(bytes);
            ADD_FAILURE() << c.Name << ": no error";
        } catch (const BinaryError& error) {
            EXPECT_EQ(error.Kind(), c.Expected) << c.Name << ": " << error.what();
        }
    }

    try {
        EnemyLevelsConfig::Decode(Hex("02 01000000 02 00000000 01000000 05"));
    } catch (const BinaryError& error) {
        EXPECT_STREQ(error.what(), "Invalid property count for EnemyLevelData: declared 4, found 5");
    }

    try {
        // Two entries, each an empty id and zero levels, so the second id repeats the first. The
        // enemy table, by contrast, is a list and may repeat an id.
        PerkLevelsConfig::Decode(Hex("01 02000000 00000000 00000000 00000000 00000000"));
        ADD_FAILURE() << "duplicate perk id accepted";
    } catch (const BinaryError& error) {
        EXPECT_EQ(error.Kind(), BinaryErrorKind::DuplicateKey);
    }
    try {
        // F0 is 240, below the FA that starts a wide tag, so it is taken as a one-byte tag.
        PerkLevelsConfig::Decode(Hex("01 01000000 00000000 01000000 F0"));
        ADD_FAILURE() << "unregistered perk tag accepted";
    } catch (const BinaryError& error) {
        EXPECT_EQ(error.Kind(), BinaryErrorKind::InvalidTag);
    }
}

TEST(BinaryTable, ConditionKindsRoundTripThroughTheUnion)
{
    auto canPay = std::make_shared<CanPayCondition>();
    canPay->ShowCondition = true;
    canPay->Price = std::make_shared<Price>(Price{{{"Gold", 50}}});
    auto range = std::make_shared<BubbleLevelRangeCondition>();
    range->LevelFromInclusive = 2;
    range->LevelToInclusive = 3;
    auto building = std::make_shared<BuildingLevelEquals>();
    building->Id = "NexusComponent";
    building->MinLevel = 2;

    // The vector type is spelled out because the elements point to different classes, and a bare
    // braced list could not deduce one type from them.
    for (const std::shared_ptr<Condition>& condition : std::vector<std::shared_ptr<Condition>>{
             std::make_shared<HaveItemCondition>(), std::make_shared<BuildingLevel>(), building, canPay,
             std::make_shared<BubbleLevelCondition>(), range, std::make_shared<PlayerMinLevelCondition>(),
             std::make_shared<AllWavesCompletedCondition>()}) {
        BinaryWriter writer;
        WriteTaggedRecord<Condition>(writer, condition.get());
        BinaryReader reader(writer.Bytes());
        auto back = Condition::ReadTagged(reader);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->Kind(), condition->Kind());
        EXPECT_EQ(back->ShowCondition, condition->ShowCondition);
        EXPECT_EQ(reader.Remaining(), 0U);
    }

    BinaryWriter writer;
    WriteTaggedRecord<Condition>(writer, canPay.get());
    BinaryReader reader(writer.Bytes());
    auto price = std::dynamic_pointer_cast<CanPayCondition>(Condition::ReadTagged(reader));
    ASSERT_TRUE(price && price->Price);
    EXPECT_EQ(price->Price->ResourceAmounts, (std::vector<ResourceAmount>{{"Gold", 50}}));

    WaveCondition wave;
    BinaryWriter waveWriter;
    // The tagged write must throw before it writes a byte: the same writer is used again below,
    // and a stray byte at its start would be read as the record's header.
    try {
        WriteTaggedRecord<Condition>(waveWriter, &wave);
        ADD_FAILURE() << "a wave condition has no tag";
    } catch (const BinaryError& error) {
        EXPECT_EQ(error.Kind(), BinaryErrorKind::NotInUnion);
    }
    wave.WavePassed = 4;
    WriteTableRecord(waveWriter, wave);
    BinaryReader waveReader(waveWriter.Bytes());
    EXPECT_EQ(WaveCondition::Read(waveReader)->WavePassed, 4);

    auto badTagBytes = Hex("08 01 00");
    BinaryReader badTag(badTagBytes);
    EXPECT_THROW(Condition::ReadTagged(badTag), BinaryError);
}

// For an unknown id, GetData logs an error and returns a new entry with a single level 1 and no
// attack. The entry is not stored, so the table keeps its one enemy and a second lookup logs
// again.
TEST(EnemyLevelsConfigLookup, UnknownIdGetsAFreshLevelOneFallbackEachTime)
{
    auto table = OneMeleeEnemy();
    table->DefaultAttributes = std::make_shared<CombatAttributes>();
    Engine::Core::LogCapture log;
    auto first = table->GetData("ghost");
    auto second = table->GetData("ghost");
    EXPECT_NE(first, second);
    EXPECT_EQ(log.Count(Engine::Core::LogLevel::Error), 2U);
    EXPECT_TRUE(log.Contains("No level data for enemy:ghost. Will return default!"));
    ASSERT_EQ(first->Levels.size(), 1U);
    EXPECT_EQ(first->Levels[0]->Level, 1);
    // Equal pointers mean that the fallback shares the table's default object, so a change made
    // through one is seen through the other.
    EXPECT_EQ(first->Levels[0]->Attributes, table->DefaultAttributes);
    EXPECT_EQ(first->Levels[0]->Attack, nullptr);
    EXPECT_EQ(first->GetLevel(2), nullptr);
    EXPECT_EQ(table->Levels->size(), 1U);

    EXPECT_EQ(table->GetData("a"), table->Levels->front());
    // A missing level number gives null as long as the enemy has other levels; an enemy with no
    // levels at all throws, as below.
    EXPECT_EQ(table->GetData("a")->GetCombatAttributes(7), nullptr);

    EnemyTypeLevelData noLevels;
    noLevels.EnemyId = "empty";
    try {
        static_cast<void>(noLevels.GetCombatAttributes(1));
        ADD_FAILURE();
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "There isn't combat attributes for enemy 'empty'!");
    }
}

TEST(EnemyLevelsConfigLookup, FirstMatchWins)
{
    auto table = OneMeleeEnemy();
    // This copies the list of pointers, not the levels behind them. Adding to the twin's list
    // leaves the first enemy alone, but Levels[0] is the same object in both.
    auto twin = std::make_shared<EnemyTypeLevelData>(*table->Levels->front());
    // A real copy of the level, so that giving it other Attributes does not touch the shared one.
    // Its number stays 1, which makes it a duplicate.
    auto second = std::make_shared<EnemyLevelData>(*twin->Levels[0]);
    second->Attributes = std::make_shared<CombatAttributes>();
    twin->Levels.push_back(second);
    table->Levels->push_back(twin);
    EXPECT_EQ(table->GetData("a"), table->Levels->front());
    EXPECT_EQ(twin->GetLevel(1), twin->Levels[0].get());
}

} // namespace
} // namespace Orv::Core
