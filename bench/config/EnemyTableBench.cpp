// Parsing the enemy level table: a sheet of 200 enemies with 50 levels each, from CSV cells to the table,
// and the binary table back into memory, as start-up does.
#include "tools/tables/CsvSheet.h"
#include "core/config/EnemyLevelsConfig.h"
#include "tools/tables/EnemyParser.h"
#include "tools/tables/TableWriter.h"
#include "engine/core/Log.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int Enemies = 200;
constexpr int LevelsPerEnemy = 50;

// Builds 10,000 rows under one header. Every row must supply its 23 cells in the header's order.
std::string MakeSheet()
{
    static const char* kinds[] = {"Melee", "Projectile", "Bomb", "Square", "ConeSquare"};
    // The quoted names contain commas, so the sheet also exercises quoted cells. The space after
    // DieAfterExplosion belongs to the column name.
    std::string csv = "Enemy,LVL,HP,ARM,Fire Interval,DMG,Speed,Buff-Debuff,Attack Type,Attack Radius,Shot Range,"
                      "Projectile Amount,Dmg Zone Radius,Spreading,Guaranteed Hit,G-Hit Spreading,\"Attack Delay, sec\","
                      "DieAfterExplosion ,Area Length,Shot Width,Spread,DMG Interval,\"Duration, sec\"\r\n";
    for (int e = 0; e < Enemies; ++e) {
        for (int l = 1; l <= LevelsPerEnemy; ++l) {
            // For enemy 7 at level 3 this writes HP 40 + 3 * 8 = 64, DMG 5 + 3 = 8 and, as 7 % 5
            // is 2, the attack type Bomb.
            csv += "enemy_" + std::to_string(e) + "," + std::to_string(l) + "," + std::to_string(40 + l * 8) + ",1,1.25," +
                   std::to_string(5 + l) + ",1.6,\"slow,burn\"," + kinds[e % 5] +
                   ",1.2,6.5,2,1.8,0.5,True,0.25,0.8,True,3.5,0.6,2.4,0.25,1.2\r\n";
        }
    }
    return csv;
}

void BM_ParseSheet(benchmark::State& state)
{
    Engine::Core::Log::SetMinimumLevel(Engine::Core::LogLevel::Warning);
    auto csv = MakeSheet();
    for (auto _ : state) {
        auto sheet = Orv::Core::CsvSheet::Parse(csv);
        // A fresh parser for each pass, so no pass starts with the rows of the one before.
        Orv::Core::EnemyParser parser({{}, "reference", "enemies.txt"});
        bool ok = parser.Parse(sheet.Names, sheet.Rows);
        benchmark::DoNotOptimize(ok);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(csv.size()));
    state.counters["rows"] = Enemies * LevelsPerEnemy;
}
BENCHMARK(BM_ParseSheet)->Unit(benchmark::kMillisecond);

void BM_DecodeTable(benchmark::State& state)
{
    Engine::Core::Log::SetMinimumLevel(Engine::Core::LogLevel::Warning);
    auto csv = MakeSheet();
    auto sheet = Orv::Core::CsvSheet::Parse(csv);
    Orv::Core::EnemyParser parser({{}, "reference", "enemies.txt"});
    parser.Parse(sheet.Names, sheet.Rows);
    // Encoded once outside the loop, so only decoding is timed. The table belongs to the parser,
    // which must have parsed the sheet first.
    auto bytes = Orv::Core::EncodeTableRecord(*parser.Config());
    for (auto _ : state) {
        auto table = Orv::Core::EnemyLevelsConfig::Decode(bytes);
        benchmark::DoNotOptimize(table);
    }
    // The rate counts encoded bytes, while BM_ParseSheet counts CSV text, so the two throughputs
    // are not directly comparable.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
    state.counters["table_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_DecodeTable)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
