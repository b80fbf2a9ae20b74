// Reading the shipped configuration: the global storage with every record it references and the three
// levels, from documents already parsed, as the configuration loaders do at start-up.
#include "core/config/GlobalConfigStorage.h"
#include "core/config/LevelConfig.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace {

// Maps each JSON file to the address the loaders ask for: its path below the root, with forward
// slashes and no extension, so Levels/Level1.json becomes "Levels/Level1".
std::map<std::string, nlohmann::json> ShippedDocuments()
{
    const std::filesystem::path root = ORV_DEFAULT_ASSETS_DIR;
    std::map<std::string, nlohmann::json> documents;
    for (const auto& folder : {"Configs", "Levels"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
            if (entry.path().extension() == ".json") {
                auto address = std::filesystem::relative(entry.path(), root).replace_extension().generic_string();
                std::ifstream in(entry.path());
                documents.emplace(std::move(address), nlohmann::json::parse(in));
            }
        }
    }
    return documents;
}

void BM_ReadConfiguration(benchmark::State& state)
{
    // Files are read and parsed once, before the loop, so neither the disk nor the JSON parser is
    // timed.
    const auto documents = ShippedDocuments();
    for (auto _ : state) {
        // A new context for each pass keeps loaded records from carrying over. The lambda returns
        // by value, so every lookup copies its document and that copy is part of the measured
        // time. An address without a document makes at() throw.
        Orv::Core::ConfigJsonContext context(
            [&documents](const std::string& address) { return documents.at(address); });
        auto storage = context.LoadAsset<Orv::Core::GlobalConfigStorage>("Configs/GlobalConfigStorage");
        benchmark::DoNotOptimize(storage);
        for (const auto* level : {"Levels/Level1", "Levels/Level2", "Levels/Level3"}) {
            auto config = context.LoadAsset<Orv::Core::LevelConfig>(level);
            benchmark::DoNotOptimize(config);
        }
    }
    state.counters["documents"] = static_cast<double>(documents.size());
}
BENCHMARK(BM_ReadConfiguration)->Unit(benchmark::kMicrosecond);

} // namespace
