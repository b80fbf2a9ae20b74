/*
 * Turns sheet rows, one per enemy level, into a config grouped by enemy, and writes that config as
 * a binary table. Parse builds the config and SaveToFile encodes whatever Parse left, so Parse has
 * to run first. A row with an unknown attack type loses only that level, while a missing required
 * column or an exception from a cell gives up the whole sheet. After such a failure the config is
 * empty rather than null and could still be saved, so callers need to check Parse's result.
 */
#include "tools/tables/EnemyParser.h"

#include "tools/tables/ParserHelper.h"
#include "tools/tables/TableWriter.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <stdexcept>

namespace Orv::Core {

namespace {

// Looks cells up by header text, so the column order of the sheet does not matter. It keeps
// references only: the names and cells passed in must outlive it.
class SheetRow {
public:
    SheetRow(const std::vector<std::string>& names, const std::vector<std::string>& cells)
        : _names(names), _cells(cells)
    {
    }

    // The cell under the first header with exactly that text; null when the row is too short for it.
    const std::string* Cell(std::string_view header) const
    {
        auto column = Column(header);
        return column < _cells.size() ? &_cells[column] : nullptr;
    }
    // Exact comparison, spaces included; the first of two equal headers wins. An unknown header
    // throws, whereas a known header on a short row gives a null cell.
    std::size_t Column(std::string_view header) const
    {
        for (std::size_t i = 0; i < _names.size(); ++i) {
            if (_names[i] == header) {
                return i;
            }
        }
        throw std::out_of_range("Column '" + std::string(header) + "' was not found in the sheet header");
    }
    // These pass a possibly null cell on, leaving it to ParserHelper what a missing value means.
    float Float(std::string_view header) const { return ParserHelper::ParseFloat(Cell(header)); }
    int Int(std::string_view header) const { return ParserHelper::ParseInt(Cell(header)); }
    bool Bool(std::string_view header) const { return ParserHelper::ParseBool(Cell(header)); }

private:
    const std::vector<std::string>& _names;
    const std::vector<std::string>& _cells;
};

// Empty pieces are dropped and spaces are kept: "a,,b" gives a and b, and an empty cell gives no
// buffs.
std::vector<std::string> SplitBuffs(const std::string& cell)
{
    std::vector<std::string> buffs;
    std::size_t start = 0;
    while (start <= cell.size()) {
        auto end = cell.find(',', start);
        if (end == std::string::npos) {
            end = cell.size();
        }
        if (end > start) {
            buffs.push_back(cell.substr(start, end - start));
        }
        // Without a further comma, end is the cell's size, so start passes it and the loop stops.
        start = end + 1;
    }
    return buffs;
}

// Chooses the attack by the exact text of its cell and, as a side effect, fills AttackDistance
// from the column that suits that kind. The columns of a kind are looked up only when a row uses
// it, so a sheet may omit them if no row does. An unknown kind returns null with the attributes
// untouched.
std::shared_ptr<AttackType> ReadAttack(const SheetRow& row, const std::string& enemyId, CombatAttributes& attributes)
{
    const auto* cell = row.Cell("Attack Type");
    // A missing cell turns into empty text, which matches no kind and ends in the error below.
    std::string kind = cell != nullptr ? *cell : std::string();
    if (kind == "Melee") {
        attributes.AttackDistance = row.Float("Attack Radius");
        return std::make_shared<MeleeAttackType>();
    }
    if (kind == "Square") {
        auto attack = std::make_shared<ExplosionAttackType>();
        attributes.AttackDistance = row.Float("Dmg Zone Radius");
        attack->AttackDelay = row.Float("Attack Delay, sec");
        // The trailing space belongs to the header text; lookup is exact, so the sheet has to
        // carry it too.
        attack->DieAfterExplosion = row.Bool("DieAfterExplosion ");
        attack->ExplosionParticles = enemyId + "_explosion";
        return attack;
    }
    if (kind == "Bomb") {
        auto attack = std::make_shared<ProjectileBombAttackType>();
        attributes.AttackDistance = row.Float("Shot Range");
        // Ids are derived from the enemy's id, not read from the sheet: "Orc" gives
        // "Orc_explosion" and "Orc_projectile".
        attack->ExplosionId = enemyId + "_explosion";
        attack->ProjectileId = enemyId + "_projectile";
        attack->Count = row.Int("Projectile Amount");
        attack->SpreadRadius = row.Float("Spreading");
        attack->HasGuaranteedAngle = row.Bool("Guaranteed Hit");
        attack->GuaranteedSpreadRadius = row.Float("G-Hit Spreading");
        attack->DamageRadius = row.Float("Dmg Zone Radius");
        return attack;
    }
    if (kind == "Projectile") {
        auto attack = std::make_shared<ProjectileAttackType>();
        attributes.AttackDistance = row.Float("Shot Range");
        attack->ProjectileId = enemyId + "_projectile";
        // Fixed at one; the amount and spread columns are not consulted for this kind.
        attack->Count = 1;
        return attack;
    }
    if (kind == "ConeSquare") {
        auto attack = std::make_shared<ConeAttackType>();
        attack->Width1 = row.Float("Shot Width");
        attack->Width2 = row.Float("Spread");
        attack->Length = row.Float("Area Length");
        attack->Lifetime = row.Float("Duration, sec");
        attack->TickDuration = row.Float("DMG Interval");
        // A cone reaches as far as it is long, so no separate range column is read.
        attributes.AttackDistance = attack->Length;
        return attack;
    }
    Engine::Core::Log::Error("Unparsable attack type:{}", kind);
    return nullptr;
}

// The dynamic type selects the fields to add. A kind without a branch, such as melee, gets "$type"
// alone.
nlohmann::json ToJson(const AttackType* attack)
{
    if (attack == nullptr) {
        return nullptr;
    }
    nlohmann::json json{{"$type", attack->KindName()}};
    if (const auto* e = dynamic_cast<const ExplosionAttackType*>(attack)) {
        json["AttackDelay"] = e->AttackDelay;
        json["DieAfterExplosion"] = e->DieAfterExplosion;
        json["ExplosionParticles"] = e->ExplosionParticles;
    } else if (const auto* c = dynamic_cast<const ConeAttackType*>(attack)) {
        json["Width1"] = c->Width1;
        json["Width2"] = c->Width2;
        json["Length"] = c->Length;
        json["Lifetime"] = c->Lifetime;
        json["TickDuration"] = c->TickDuration;
    } else if (const auto* p = dynamic_cast<const ProjectileAttackType*>(attack)) {
        json["ProjectileId"] = p->ProjectileId;
        json["Count"] = p->Count;
        json["SpreadRadius"] = p->SpreadRadius;
        json["HasGuaranteedAngle"] = p->HasGuaranteedAngle;
        json["GuaranteedSpreadRadius"] = p->GuaranteedSpreadRadius;
        // A bomb also passes the projectile cast, so it gets the shared projectile fields first
        // and its own two here.
        if (const auto* b = dynamic_cast<const ProjectileBombAttackType*>(attack)) {
            json["ExplosionId"] = b->ExplosionId;
            json["DamageRadius"] = b->DamageRadius;
        }
    }
    return json;
}

nlohmann::json ToJson(const CombatAttributes* a)
{
    if (a == nullptr) {
        return nullptr;
    }
    return {{"AttackDamage", a->AttackDamage}, {"CritChance", a->CritChance},
            {"CritDamage", a->CritDamage},     {"AttackDistance", a->AttackDistance},
            {"Cooldown", a->Cooldown},         {"Health", a->Health},
            {"Armor", a->Armor},               {"Speed", a->Speed}};
}

} // namespace

nlohmann::json ToJson(const EnemyLevelsConfig& table)
{
    // Stays JSON null when the table has no list, which keeps that case distinct from an empty
    // list. Null entries further down are likewise written as null, so positions are preserved.
    nlohmann::json levels = nullptr;
    if (table.Levels) {
        levels = nlohmann::json::array();
        for (const auto& enemy : *table.Levels) {
            if (!enemy) {
                levels.push_back(nullptr);
                continue;
            }
            nlohmann::json enemyLevels = nlohmann::json::array();
            for (const auto& level : enemy->Levels) {
                if (!level) {
                    enemyLevels.push_back(nullptr);
                    continue;
                }
                enemyLevels.push_back({{"Level", level->Level},
                                       {"Attributes", ToJson(level->Attributes.get())},
                                       {"Buffs", level->Buffs},
                                       {"Attack", ToJson(level->Attack.get())}});
            }
            levels.push_back({{"EnemyId", enemy->EnemyId}, {"Levels", std::move(enemyLevels)}});
        }
    }
    return {{"Levels", std::move(levels)}, {"DefaultAttributes", ToJson(table.DefaultAttributes.get())}};
}

// Rebuilds the config from scratch and reports failure by returning false and logging, not by
// letting standard exceptions out.
bool EnemyParser::Parse(const std::vector<std::string>& names, const Rows& rows)
{
    _config = std::make_shared<EnemyLevelsConfig>();
    // Still 0 while the header is checked, so a logged row 0 means a required column was missing.
    int currentRow = 0;
    try {
        std::vector<std::shared_ptr<EnemyTypeLevelData>> entries;
        // Only Column is used on this one, so the names can stand in for the cells. The check
        // fails early, even for a sheet without rows.
        SheetRow header(names, names);
        for (auto column : {"Enemy", "LVL", "HP", "ARM", "Fire Interval", "DMG", "Speed", "Buff-Debuff"}) {
            header.Column(column);
        }
        for (const auto& [number, cells] : rows) {
            currentRow = number;
            SheetRow row(names, cells);
            const auto* enemy = row.Cell("Enemy");
            const auto* levelCell = row.Cell("LVL");
            // Rows lacking an enemy or level, and those of the reference enemy, are passed over
            // without a message.
            if (enemy == nullptr || enemy->empty() || levelCell == nullptr || levelCell->empty() ||
                *enemy == _settings.ReferenceEnemyName) {
                continue;
            }
            std::shared_ptr<EnemyTypeLevelData> entry;
            // Finds the enemy's entry wherever it was created, so its rows need not be adjacent.
            // Entries keep the order of first appearance, and repeated level numbers are not
            // merged.
            for (const auto& known : entries) {
                if (known->EnemyId == *enemy) {
                    entry = known;
                    break;
                }
            }
            if (!entry) {
                entry = std::make_shared<EnemyTypeLevelData>();
                entry->EnemyId = *enemy;
                // Added before the level is read, so an enemy whose attacks all fail to parse
                // remains in the table with no levels.
                entries.push_back(entry);
            }

            auto level = std::make_shared<EnemyLevelData>();
            level->Level = ParserHelper::ParseInt(levelCell);
            const auto* buffs = row.Cell("Buff-Debuff");
            // Null means the row ends before this column, which aborts the whole parse; an empty
            // cell is fine and means no buffs.
            if (buffs == nullptr) {
                throw std::invalid_argument("Value cannot be null. (Buff-Debuff)");
            }
            level->Buffs = SplitBuffs(*buffs);

            auto attributes = std::make_shared<CombatAttributes>();
            attributes->Health = row.Int("HP");
            attributes->Armor = row.Int("ARM");
            attributes->Speed = row.Float("Speed");
            attributes->Cooldown = row.Float("Fire Interval");
            attributes->AttackDamage = row.Int("DMG");
            // Critical hit values do not come from the sheet; each level gets zero.
            attributes->CritChance = 0.0F;
            attributes->CritDamage = 0.0F;

            // Has to run before attributes is moved into the level, because it sets AttackDistance
            // there.
            auto attack = ReadAttack(row, *enemy, *attributes);
            if (!attack) {
                Engine::Core::Log::Error(
                    "Error parsing attack. Look for error above or check attack type for: {0}, for level:{1}", *enemy,
                    level->Level);
                // Drops this level only and goes on with the next row.
                continue;
            }
            level->Attack = std::move(attack);
            level->Attributes = std::move(attributes);
            entry->Levels.push_back(std::move(level));
        }
        // Handed over only after the last row, so an exception midway cannot leave a partly filled
        // list.
        _config->Levels = std::move(entries);
        // The whole table as JSON is costly: made only when info lines are kept.
        Engine::Core::Log::Info([&] { return fmt::format("Success parsing: {}", ToJson(*_config).dump()); });
        return true;
    } catch (const std::exception& error) {
        // An exception may also come after Levels was set, so the config is replaced here as well.
        _config = std::make_shared<EnemyLevelsConfig>();
        // No stack traces here; the sheet row says where the parse stopped.
        Engine::Core::Log::Error("Error parsing: {},\n stack: at sheet row {}", error.what(), currentRow);
        return false;
    }
}

// An empty name selects the default file; either way the result lies under Resources/Configs of
// the assets folder.
std::filesystem::path EnemyParser::TargetPath(const std::string& fileName) const
{
    return std::filesystem::path(_settings.AssetsFolder.string() + "/Resources/Configs/" +
                                 (fileName.empty() ? _settings.DefaultFileName : fileName));
}

void EnemyParser::SaveToFile(const std::string& fileName)
{
    // Parse leaves a non-null config whether it succeeds or fails, so this does not detect a
    // failed parse.
    if (!_config) {
        Engine::Core::Log::Error("Error saving to file:{}. Config is null", fileName);
        return;
    }
    // Encoding comes before the file is opened, since opening truncates it: if encoding throws,
    // the existing table stays as it was.
    auto bytes = EncodeTableRecord(*_config);
    auto path = TargetPath(fileName);
    try {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        if (!file) {
            throw std::runtime_error("cannot open " + path.string() + " for writing");
        }
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the buffered bytes, so the check after it also catches errors that
        // appear only then, such as a full disk. The destructor would swallow them.
        file.close();
        if (!file) {
            throw std::runtime_error("write to " + path.string() + " failed");
        }
    } catch (const std::exception&) {
        // The caller sees the path in the outer message and can unwrap the nested exception for
        // the cause.
        std::throw_with_nested(std::runtime_error("Error writing configuration file to " + path.string() + "."));
    }
}

} // namespace Orv::Core
