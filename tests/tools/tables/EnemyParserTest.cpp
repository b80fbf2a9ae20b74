/*
 * Checks the way from a CSV sheet to a loaded configuration. CsvSheet splits text into column
 * names and rows, EnemyParser turns the rows into an EnemyLevelsConfig, and SaveToFile writes it
 * under Resources/Configs, where GlobalConfigStorage reads it back. The tests take these stages
 * one by one, then run them as a chain, and end with TablesCommand, which puts parsing and saving
 * behind exit codes. Tests that touch the disk work in a TempAssets folder, and LogCapture lets
 * them check failures that are logged and not thrown.
 */
#include "tools/tables/CsvSheet.h"
#include "tools/tables/EnemyParser.h"
#include "core/config/GlobalConfigStorage.h"
#include "tools/tables/ParserHelper.h"
#include "tools/tables/TablesCommand.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace Orv::Core {
namespace {

using Engine::Core::LogCapture;
using Engine::Core::LogLevel;

// A temporary asset tree that lives as long as the object. The folder name includes the running
// test's name, so differently named tests do not share files. Create it inside a test, because
// current_test_info() is null elsewhere.
class TempAssets {
public:
    TempAssets()
    {
        _root = std::filesystem::temp_directory_path() /
                ("orv_tables_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run may have left; an old table would upset the checks that a
        // file does not exist.
        std::filesystem::remove_all(_root);
        // SaveToFile throws when its target folder is missing, so the folder is made up front.
        std::filesystem::create_directories(_root / "Resources" / "Configs");
    }
    ~TempAssets() { std::filesystem::remove_all(_root); }
    const std::filesystem::path& Root() const { return _root; }

private:
    std::filesystem::path _root;
};

// Nine columns that most sheets here start with. Tests append the columns their attack kinds need,
// so a row's tenth cell belongs to the first appended name.
const char* BaseHeader = "Enemy,LVL,HP,ARM,Fire Interval,DMG,Speed,Buff-Debuff,Attack Type";

// The second setting names the reference enemy, whose rows Parse skips; the third is the file
// SaveToFile uses when it is given an empty name. Tests that do not save can leave assets empty.
EnemyParser MakeParser(const std::filesystem::path& assets = {})
{
    return EnemyParser({assets, "РЕФЕРЕНСНЫЙ ВРАГ", "enemies.txt"});
}

// Returns false when the parser refuses the sheet. Broken CSV syntax comes out of CsvSheet::Parse
// as an exception instead.
bool ParseCsv(EnemyParser& parser, const std::string& csv)
{
    auto sheet = CsvSheet::Parse(csv);
    return parser.Parse(sheet.Names, sheet.Rows);
}

TEST(ParserHelper, NumbersAndFlags)
{
    struct FloatCase {
        const char* Text;
        float Value;
    };
    // Outer blanks are ignored and commas are dropped as group separators, with no demand for
    // groups of three: "1,5" is 15, not 1.5. Empty text counts as 0, and so does null.
    for (auto c : {FloatCase{"", 0}, FloatCase{"1.5", 1.5F}, FloatCase{" -2.25 ", -2.25F}, FloatCase{"+3", 3},
                   FloatCase{"1,5", 15}, FloatCase{"1,000.5", 1000.5F}, FloatCase{"2e3", 2000}, FloatCase{".5", 0.5F},
                   FloatCase{"7.", 7}}) {
        EXPECT_FLOAT_EQ(ParserHelper::ParseFloat(c.Text), c.Value) << c.Text;
    }
    EXPECT_FLOAT_EQ(ParserHelper::ParseFloat(nullptr), 0.0F);
    // The whole text must be one finite number that fits a float. "1.5.2" is not cut to 1.5, a
    // comma may not come first, and 1e99 is beyond the float range of about 3.4e38.
    for (const char* bad : {"abc", "1.5.2", "1e", "--1", "nan", "inf", "1,5x", ",5", "1e99"}) {
        EXPECT_THROW(ParserHelper::ParseFloat(bad), std::invalid_argument) << bad;
    }

    // ParseInt is stricter than ParseFloat: null and blank text throw, and commas are not
    // accepted. 99999999999 does not fit 32 bits. The function takes a pointer to a std::string,
    // so the loops hold strings and not literals.
    std::string ok = " -12 ";
    EXPECT_EQ(ParserHelper::ParseInt(&ok), -12);
    for (std::string bad : {"", " ", "1.0", "1,000", "+-1", "99999999999", "x"}) {
        EXPECT_THROW(ParserHelper::ParseInt(&bad), std::invalid_argument) << bad;
    }
    EXPECT_THROW(ParserHelper::ParseInt(nullptr), std::invalid_argument);
    for (std::string yes : {"True", "true", " TRUE "}) {
        EXPECT_TRUE(ParserHelper::ParseBool(&yes));
    }
    std::string no = "fAlSe";
    EXPECT_FALSE(ParserHelper::ParseBool(&no));
    std::string bad = "1";
    EXPECT_THROW(ParserHelper::ParseBool(&bad), std::invalid_argument);
}

TEST(CsvSheet, Rfc4180)
{
    // The blank line is skipped, while ",," is kept as a row of three empty cells. The last row
    // has no line end and keeps its single cell; rows are not padded to the header's width, so
    // code that reads a row must allow for missing cells.
    auto sheet = CsvSheet::Parse("a,\"b, c\",d\r\n1,\"say \"\"hi\"\"\",\"two\nlines\"\r\n\r\n,,\n4");
    EXPECT_EQ(sheet.Names, (std::vector<std::string>{"a", "b, c", "d"}));
    ASSERT_EQ(sheet.Rows.size(), 3U);
    EXPECT_EQ(sheet.Rows[0].second, (std::vector<std::string>{"1", "say \"hi\"", "two\nlines"}));
    EXPECT_EQ(sheet.Rows[1].second, (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(sheet.Rows[2].second, (std::vector<std::string>{"4"}));
    // Quotes must enclose a whole cell: an unclosed quote, a quote inside a bare cell and text
    // after the closing quote all throw.
    EXPECT_THROW(CsvSheet::Parse("a,b\n1,\"open"), std::runtime_error);
    EXPECT_THROW(CsvSheet::Parse("a,b\n1,x\"y"), std::runtime_error);
    EXPECT_THROW(CsvSheet::Parse("a,b\n\"q\"x,1"), std::runtime_error);
}

TEST(EnemyParser, KindsQuirksAndSkippedRows)
{
    auto parser = MakeParser();
    LogCapture log;
    // The first three rows give nothing: the reference enemy, an empty enemy name and an empty
    // level are passed over. The column name "DieAfterExplosion " ends in a blank that the parser
    // requires.
    std::string csv = std::string(BaseHeader) +
                      ",Attack Radius,Shot Range,Projectile Amount,Dmg Zone Radius,Spreading,Guaranteed Hit,"
                      "G-Hit Spreading,\"Attack Delay, sec\",DieAfterExplosion ,Area Length,Shot Width,Spread,"
                      "DMG Interval,\"Duration, sec\"\n"
                      "РЕФЕРЕНСНЫЙ ВРАГ,1,1,1,1,1,1,,Melee,1\n"
                      ",1,1,1,1,1,1,,Melee,1\n"
                      "grunt,,1,1,1,1,1,,Melee,1\n"
                      "grunt,1,40,0,1.2,6,1.6,\"slow,,burn\",Melee,1.2\n"
                      "archer,1,30,0,1.8,7,1.4,,Projectile,,6,5\n"
                      "bomber,1,35,0,1,30,2,,Square,,,,2,,,,0.8, true \n"
                      "mortar,1,45,1,3,12,1,,Bomb,,9,2,1.8,1,True,0.3\n"
                      "flamer,1,60,1,2.5,3,1.3,burn,ConeSquare,,,,,,,,,,3.5,0.6,2.4,0.25,1.2\n"
                      "grunt,1,99,0,1,1,1,,Melee,1\n"
                      "ghost,1,10,0,1,1,1,,Teleport\n";
    ASSERT_TRUE(ParseCsv(parser, csv));
    const auto& table = *parser.Config();
    ASSERT_TRUE(table.Levels);
    // Seven rows remain after the three skipped ones and grunt has two of them, which leaves six
    // enemies. Ghost is among them although its only row has no usable attack.
    ASSERT_EQ(table.Levels->size(), 6U);
    // The reference row is not turned into default attributes either.
    EXPECT_EQ(table.DefaultAttributes, nullptr);

    auto grunt = table.GetData("grunt");
    ASSERT_EQ(grunt->Levels.size(), 2U); // two rows of one level: both kept, the first wins lookups
    EXPECT_EQ(grunt->GetLevel(1)->Attributes->Health, 40);
    // The cell is split at commas, and the empty piece in "slow,,burn" is dropped.
    EXPECT_EQ(grunt->Levels[0]->Buffs, (std::vector<std::string>{"slow", "burn"}));
    const auto& a = *grunt->Levels[0]->Attributes;
    EXPECT_EQ(a.Armor, 0);
    EXPECT_FLOAT_EQ(a.Cooldown, 1.2F);
    EXPECT_EQ(a.AttackDamage, 6);
    // The source column of AttackDistance depends on the kind: Attack Radius for this melee row
    // (1.2), Shot Range for the archer (6), Area Length for the flamer (3.5).
    EXPECT_FLOAT_EQ(a.AttackDistance, 1.2F);
    EXPECT_FLOAT_EQ(a.CritChance, 0.0F);

    auto archer = std::dynamic_pointer_cast<ProjectileAttackType>(table.GetData("archer")->Levels[0]->Attack);
    ASSERT_TRUE(archer);
    EXPECT_EQ(archer->Kind(), AttackKind::Projectile);
    EXPECT_EQ(archer->Count, 1); // whatever the sheet says
    // The sheet has no column for ids. They are made from the enemy's name and a suffix, so
    // renaming an enemy in the sheet changes them too.
    EXPECT_EQ(archer->ProjectileId, "archer_projectile");
    EXPECT_FLOAT_EQ(table.GetData("archer")->Levels[0]->Attributes->AttackDistance, 6.0F);

    // The sheet's kind words are not class names: Square gives an ExplosionAttackType, Bomb a
    // ProjectileBombAttackType and ConeSquare a ConeAttackType.
    auto bomber = std::dynamic_pointer_cast<ExplosionAttackType>(table.GetData("bomber")->Levels[0]->Attack);
    ASSERT_TRUE(bomber);
    EXPECT_TRUE(bomber->DieAfterExplosion);
    EXPECT_FLOAT_EQ(bomber->AttackDelay, 0.8F);
    EXPECT_EQ(bomber->ExplosionParticles, "bomber_explosion");

    auto mortar = std::dynamic_pointer_cast<ProjectileBombAttackType>(table.GetData("mortar")->Levels[0]->Attack);
    ASSERT_TRUE(mortar);
    // Unlike the archer, a bomb takes its Count from Projectile Amount.
    EXPECT_EQ(mortar->Count, 2);
    EXPECT_EQ(mortar->ExplosionId, "mortar_explosion");
    EXPECT_FLOAT_EQ(mortar->DamageRadius, 1.8F);
    EXPECT_TRUE(mortar->HasGuaranteedAngle);

    const auto& flamerLevel = *table.GetData("flamer")->Levels[0];
    auto cone = std::dynamic_pointer_cast<ConeAttackType>(flamerLevel.Attack);
    ASSERT_TRUE(cone);
    // Width1 comes from Shot Width and Width2 from Spread.
    EXPECT_FLOAT_EQ(cone->Width1, 0.6F);
    EXPECT_FLOAT_EQ(cone->Width2, 2.4F);
    EXPECT_FLOAT_EQ(flamerLevel.Attributes->AttackDistance, 3.5F);

    // An unknown kind costs only its row; its enemy stays with no levels.
    auto ghost = table.GetData("ghost");
    EXPECT_TRUE(ghost->Levels.empty());
    // The one bad row logs two errors: the first names the unknown word, the second the enemy and
    // level to look for in the sheet.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Unparsable attack type:Teleport"));
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "Error parsing attack. Look for error above or check attack type for: ghost, for level:1"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Success parsing: {"));
}

// A missing column or unreadable cell fails everything, while an unknown attack kind costs one
// row. Parse then returns false, logs a single error and leaves a config whose Levels is
// disengaged, so rows read before the error are not kept.
TEST(EnemyParser, ErrorsFailTheWholeSheet)
{
    struct Case {
        const char* Name;
        std::string Csv;
    };
    // An empty HP fails because whole numbers, unlike floats, have no empty form. The Buff-Debuff
    // cell may be empty but must exist; that case's row stops after Speed. Melee needs Attack
    // Radius, which the plain base header lacks. The last case holds a readable True, so the
    // missing blank at the end of its header name is what fails it.
    const Case cases[] = {
        {"no Buff-Debuff column", "Enemy,LVL,HP,ARM,Fire Interval,DMG,Speed,Attack Type\ngrunt,1,1,1,1,1,1,Melee"},
        {"empty HP", std::string(BaseHeader) + ",Attack Radius\ngrunt,1,,0,1,1,1,,Melee,1"},
        {"unreadable level", std::string(BaseHeader) + ",Attack Radius\ngrunt,one,1,0,1,1,1,,Melee,1"},
        {"unreadable float", std::string(BaseHeader) + ",Attack Radius\ngrunt,1,1,0,fast,1,1,,Melee,1"},
        {"missing kind column", std::string(BaseHeader) + "\ngrunt,1,1,0,1,1,1,,Melee"},
        {"missing buff cell", std::string(BaseHeader) + "\ngrunt,1,1,0,1,1,1"},
        {"bad bool", std::string(BaseHeader) +
                         ",Dmg Zone Radius,\"Attack Delay, sec\",DieAfterExplosion \nb,1,1,0,1,1,1,,Square,1,1,yes"},
        {"header without trailing blank", std::string(BaseHeader) +
                                              ",Dmg Zone Radius,\"Attack Delay, sec\",DieAfterExplosion\nb,1,1,0,1,1,1,,Square,1,1,True"},
    };
    for (const auto& c : cases) {
        auto parser = MakeParser();
        LogCapture log;
        EXPECT_FALSE(ParseCsv(parser, c.Csv)) << c.Name;
        EXPECT_EQ(log.Count(LogLevel::Error), 1U) << c.Name;
        EXPECT_TRUE(log.Contains(LogLevel::Error, "Error parsing: ")) << c.Name;
        ASSERT_TRUE(parser.Config()) << c.Name;
        EXPECT_FALSE(parser.Config()->Levels.has_value()) << c.Name;
    }
}

// Covers three states: before any Parse, saving logs an error and writes nothing; after a failed
// Parse it writes a table without levels; after a good Parse with no folder to write to it throws.
TEST(EnemyParser, SaveToFile)
{
    TempAssets assets;
    {
        auto parser = MakeParser(assets.Root());
        LogCapture log;
        parser.SaveToFile("x.txt");
        EXPECT_TRUE(log.Contains(LogLevel::Error, "Error saving to file:x.txt. Config is null"));
        EXPECT_FALSE(std::filesystem::exists(assets.Root() / "Resources/Configs/x.txt"));
    }
    auto parser = MakeParser(assets.Root());
    LogCapture log;
    EXPECT_FALSE(ParseCsv(parser, "Enemy\ngrunt"));
    // The empty name selects enemies.txt from the parser's settings. A failed Parse still leaves a
    // config that can be saved, so callers must check Parse's result first.
    parser.SaveToFile("");
    std::ifstream file(assets.Root() / "Resources/Configs/enemies.txt", std::ios::binary);
    // The extra parentheses around the first iterator are needed; without them this line would
    // declare a function.
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The bytes are the member count 2, a list count of -1 in four FF bytes, and FF for the null
    // object. As a signed char, FF is -1.
    EXPECT_EQ(bytes, (std::vector<char>{2, -1, -1, -1, -1, -1})); // Levels null, no default attributes

    // The folder matters only when saving, so Parse succeeds here and SaveToFile is the call that
    // throws.
    auto broken = EnemyParser({assets.Root() / "missing", "ref", "enemies.txt"});
    ASSERT_TRUE(ParseCsv(broken, std::string(BaseHeader) + ",Attack Radius\ngrunt,1,1,0,1,1,1,,Melee,1"));
    try {
        broken.SaveToFile("");
        ADD_FAILURE();
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Error writing configuration file to " + (assets.Root() / "missing").string() +
                      "/Resources/Configs/enemies.txt.");
    }
}

// The parser saves to Resources/Configs/enemies.txt under the assets folder, while the settings
// name Configs/enemies.txt relative to Resources. Both sides have to agree on that base for the
// load to find the file.
TEST(EnemyParser, SheetToTableToLoadConfigsRoundTrip)
{
    TempAssets assets;
    auto parser = MakeParser(assets.Root());
    LogCapture log;
    ASSERT_TRUE(ParseCsv(parser, std::string(BaseHeader) +
                                     ",Attack Radius,Shot Range\n"
                                     "grunt,1,40,0,1.2,6,1.6,slow,Melee,1.2\n"
                                     "grunt,2,48,1,1.2,7,1.7,slow,Melee,1.2\n"
                                     "archer,1,30,0,1.8,7,1.4,,Projectile,,6\n"));
    parser.SaveToFile("");
    {
        // The block closes the file before LoadConfigs reads it.
        std::ofstream perks(assets.Root() / "Resources/Configs/perk_levels.txt", std::ios::binary);
        // An empty perk table: member count 1, then a list count of 0 in four bytes. The length is
        // passed because the literal contains zero bytes, which would end a C string.
        perks.write("\x01\x00\x00\x00\x00", 5);
    }

    GlobalConfigStorage storage;
    auto settings = nlohmann::json{{"_enemyConfigPath", "Configs/enemies.txt"},
                                   {"_perkLevelsConfigPath", "Configs/perk_levels.txt"},
                                   {"PerksConfig", nlohmann::json::object()}};
    ConfigJsonContext context([](const std::string&) -> nlohmann::json { throw ConfigError("none"); });
    auto loaded = context.ReadDocument<GlobalConfigStorage>(settings, "Configs/GlobalConfigStorage");
    // Has to be set before LoadConfigs, which fetches the table files through it; the JSON gives
    // only their paths.
    loaded->BuiltInResources = std::make_shared<FileBuiltInResources>(assets.Root() / "Resources");
    loaded->LoadConfigs(nullptr);

    auto grunt = loaded->EnemyLevelsConfig()->GetData("grunt");
    EXPECT_EQ(grunt->GetCombatAttributes(2)->Health, 48);
    EXPECT_EQ(grunt->GetLevel(2)->Buffs, std::vector<std::string>{"slow"});
    EXPECT_EQ(grunt->GetLevel(1)->Attack->Kind(), AttackKind::Melee);
    EXPECT_EQ(loaded->EnemyLevelsConfig()->GetData("archer")->GetLevel(1)->Attack->Kind(), AttackKind::Projectile);
    ASSERT_TRUE(loaded->PerkLevelsConfig());
    // LoadConfigs also hands the perk table to PerksConfig, and both refer to the same object.
    EXPECT_EQ(loaded->PerksConfig->PerkLevels, loaded->PerkLevelsConfig());
}

// One storage goes through LoadConfigs again and again as its files appear and change. The enemy
// table is loaded first, so with both files missing the error names the enemy path.
TEST(GlobalConfigStorage, MissingTablesStopWithTheirPath)
{
    TempAssets assets;
    ConfigJsonContext context([](const std::string&) -> nlohmann::json { throw ConfigError("none"); });
    auto storage = context.ReadDocument<GlobalConfigStorage>(
        nlohmann::json{{"_enemyConfigPath", "Configs/enemies.txt"}, {"_perkLevelsConfigPath", "Configs/perks.txt"}},
        "Configs/GlobalConfigStorage");
    storage->BuiltInResources = std::make_shared<FileBuiltInResources>(assets.Root() / "Resources");
    try {
        storage->LoadConfigs(nullptr);
        ADD_FAILURE();
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "error finding config:Configs/enemies.txt");
    }
    EXPECT_EQ(storage->EnemyLevelsConfig(), nullptr);
    EXPECT_EQ(storage->PerkLevelsConfig(), nullptr);

    {
        std::ofstream enemies(assets.Root() / "Resources/Configs/enemies.txt", std::ios::binary);
        // A complete table without enemies: two members, list count 0, null attributes. With it in
        // place, the load gets as far as the perk table.
        enemies.write("\x02\x00\x00\x00\x00\xff", 6);
    }
    try {
        storage->LoadConfigs(nullptr);
        ADD_FAILURE();
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "error finding config:Configs/perks.txt");
    }
    // Failing on the perk table does not undo the enemy table, so after an exception the storage
    // may be half filled.
    ASSERT_TRUE(storage->EnemyLevelsConfig());
    EXPECT_EQ(storage->PerkLevelsConfig(), nullptr);

    // A table the reader cannot read is named with the reader's reason; one that is only a null marker
    // loads as empty and says so.
    {
        std::ofstream enemies(assets.Root() / "Resources/Configs/enemies.txt", std::ios::binary | std::ios::trunc);
        // The list count has three of its four bytes, so reading stops inside it.
        enemies.write("\x02\x00\x00\x00", 4);
    }
    try {
        storage->LoadConfigs(nullptr);
        ADD_FAILURE();
    } catch (const std::runtime_error& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("Resources/Configs/enemies.txt"), std::string::npos) << message;
        EXPECT_NE(message.find("at offset"), std::string::npos) << message;
    }
    {
        std::ofstream enemies(assets.Root() / "Resources/Configs/enemies.txt", std::ios::binary | std::ios::trunc);
        // FF alone marks the whole table as null. The getter then returns null, while the empty
        // table written earlier gave an object, so code that uses the getter must allow for both.
        enemies.write("\xff", 1);
        std::ofstream perks(assets.Root() / "Resources/Configs/perks.txt", std::ios::binary);
        perks.write("\xff", 1);
    }
    {
        LogCapture log;
        storage->LoadConfigs(nullptr);
        EXPECT_EQ(storage->EnemyLevelsConfig(), nullptr);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "Resources/Configs/enemies.txt holds no record"));
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "Resources/Configs/perks.txt holds no record"));
    }

    // Names are relative to Resources. The first one leads back to an existing file and is still
    // refused for its "..". The absolute path is refused too; std::filesystem drops the left side
    // when such a path is joined to another.
    FileBuiltInResources resources(assets.Root() / "Resources");
    EXPECT_FALSE(resources.LoadBytes("../Resources/Configs/enemies.txt"));
    EXPECT_FALSE(resources.LoadBytes("/etc/hostname"));
    EXPECT_TRUE(resources.LoadBytes("Configs/enemies.txt"));
}

} // namespace
} // namespace Orv::Core

namespace Orv::Core {
namespace {

// Exit codes tell the outcomes apart: 0 when a table is written, 1 when the input is missing or
// gives no table, 2 when the output name is not a bare file name. The bad sheet runs before the
// good one, as the check that no table exists would otherwise prove nothing.
TEST(TablesCommand, WritesOnlyWhatParsesAndOnlyBareNames)
{
    TempAssets assets;
    // The stream closes when the lambda returns, so the content is complete before a command opens
    // the file.
    auto write = [&](const std::string& file, const std::string& text) {
        std::ofstream out(assets.Root() / file, std::ios::binary);
        out << text;
        return assets.Root() / file;
    };
    auto settings = write("tables.json", R"({"ReferenceEnemyName":"ref","EnemyTableFile":"enemies.txt","PerkTableFile":"perk_levels.txt"})");
    auto good = write("good.csv", std::string(BaseHeader) + ",Attack Radius\ngrunt,1,40,0,1,6,1.6,,Melee,1.2\n");
    auto bad = write("bad.csv", std::string(BaseHeader) + ",Attack Radius\ngrunt,x,40,0,1,6,1.6,,Melee,1.2\n");
    auto perks = write("perks.csv", "Perk,Lvl,PerkType\n");
    auto table = assets.Root() / "Resources/Configs/enemies.txt";
    LogCapture log;

    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments. The fields are input sheet, settings file, assets folder and output name; an
    // empty name falls back to the one in the settings.
    EXPECT_EQ((TablesCommand{bad, settings, assets.Root(), ""}.RunEnemies()), 1);
    EXPECT_FALSE(std::filesystem::exists(table));
    EXPECT_EQ((TablesCommand{assets.Root() / "none.csv", settings, assets.Root(), ""}.RunEnemies()), 1);
    EXPECT_EQ((TablesCommand{good, settings, assets.Root(), ""}.RunEnemies()), 0);
    EXPECT_TRUE(std::filesystem::exists(table));
    EXPECT_EQ((TablesCommand{perks, settings, assets.Root(), ""}.RunPerks()), 0);
    // A sheet with a header and no rows is valid and gives the five-byte empty table.
    EXPECT_EQ(std::filesystem::file_size(assets.Root() / "Resources/Configs/perk_levels.txt"), 5U);
    auto perkRows = write("perk_rows.csv", "Perk,Lvl,PerkType\nswords,1,SwordsPerk\n");
    // No earlier run has written other.txt, so its absence shows that this failed run wrote
    // nothing.
    EXPECT_EQ((TablesCommand{perkRows, settings, assets.Root(), "other.txt"}.RunPerks()), 1);
    EXPECT_FALSE(std::filesystem::exists(assets.Root() / "Resources/Configs/other.txt"));

    // Slash and backslash are both refused, as are a drive prefix and "..", even inside "x..y".
    // The sheet is the good one, so the name alone accounts for exit code 2.
    for (const char* name : {"../enemies.txt", "a/b.txt", "a\\b.txt", "..", ".", "x..y", "c:tables"}) {
        EXPECT_FALSE(IsBareFileName(name)) << name;
        EXPECT_EQ((TablesCommand{good, settings, assets.Root(), name}.RunEnemies()), 2) << name;
    }
    // The empty name counts as bare because it stands for the default from the settings.
    for (const char* name : {"", "enemies.txt", "enemies_v2.bin"}) {
        EXPECT_TRUE(IsBareFileName(name)) << name;
    }
}

} // namespace
} // namespace Orv::Core
