// orv-tables: builds the game's binary tables from their sheets (RFC 4180 CSV).
//   orv-tables enemies --sheet tables/enemies.csv --settings tables/tables.json --assets assets [--name FILE]
//   orv-tables perks   --sheet tables/perk_levels.csv --settings tables/tables.json --assets assets [--name FILE]
// A sheet that does not parse writes nothing and exits with 1.
#include "core/config/CsvSheet.h"
#include "core/config/EnemyParser.h"
#include "core/config/PerkLevelsConfig.h"
#include "engine/core/Log.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <fstream>
#include <iostream>
#include <sstream>

namespace {

std::string ReadText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw std::runtime_error("cannot read " + path);
    }
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Names from outside may only name a file in the tables folder.
bool IsBareName(const std::string& name)
{
    if (name.empty()) {
        return true;
    }
    if (name == "." || name == ".." || name.find("..") != std::string::npos) {
        return false;
    }
    for (unsigned char c : name) {
        if (c == '/' || c == '\\' || c == ':' || c < 0x20) {
            return false;
        }
    }
    return true;
}

std::string Setting(const nlohmann::json& settings, const char* key)
{
    auto it = settings.find(key);
    if (it == settings.end() || !it->is_string()) {
        throw std::runtime_error(std::string("tables settings: \"") + key + "\" must be a string");
    }
    return it->get<std::string>();
}

int RunEnemies(const std::string& sheetPath, const nlohmann::json& settings, const std::string& assets,
               const std::string& name)
{
    auto sheet = Orv::Core::CsvSheet::Parse(ReadText(sheetPath));
    Orv::Core::EnemyParser parser({assets, Setting(settings, "ReferenceEnemyName"), Setting(settings, "EnemyTableFile")});
    if (!parser.Parse(sheet.Names, sheet.Rows)) {
        std::cerr << "orv-tables: " << sheetPath << " did not parse; nothing written\n";
        return 1;
    }
    parser.SaveToFile(name);
    return 0;
}

int RunPerks(const std::string& sheetPath, const nlohmann::json& settings, const std::string& assets,
             const std::string& name)
{
    auto sheet = Orv::Core::CsvSheet::Parse(ReadText(sheetPath));
    // The perk kinds and their sheet reader come with the perks; until then the sheet holds its header only
    // and the table is empty but valid.
    if (!sheet.Rows.empty()) {
        std::cerr << "orv-tables: " << sheetPath << " has perk rows, but no perk kinds are registered; nothing written\n";
        return 1;
    }
    Orv::Core::PerkLevelsConfig table;
    table.PerkLevels.emplace();
    auto bytes = table.Encode();
    auto path = assets + "/Resources/Configs/" + (name.empty() ? Setting(settings, "PerkTableFile") : name);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file.flush()) {
        throw std::runtime_error("Error writing configuration file to " + path + ".");
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    CLI::App app{"orv-tables: builds the binary tables from their sheets"};
    app.require_subcommand(1);
    std::string sheet;
    std::string settingsPath;
    std::string assets;
    std::string name;
    bool quiet = false;
    for (auto* command : {app.add_subcommand("enemies", "the enemy level table"),
                          app.add_subcommand("perks", "the perk level table")}) {
        command->add_option("--sheet", sheet, "the sheet as CSV")->required();
        command->add_option("--settings", settingsPath, "the tables' settings (JSON)")->required();
        command->add_option("--assets", assets, "the project's asset folder")->required();
        command->add_option("--name", name, "the table's file name (a bare name)");
        command->add_flag("--quiet", quiet, "log errors only");
    }
    CLI11_PARSE(app, argc, argv);

    if (!IsBareName(name)) {
        std::cerr << "orv-tables: --name must be a bare file name, not \"" << name << "\"\n";
        return 2;
    }
    if (quiet) {
        Engine::Core::Log::SetMinimumLevel(Engine::Core::LogLevel::Warning);
    }
    try {
        auto settings = nlohmann::json::parse(ReadText(settingsPath));
        if (app.got_subcommand("enemies")) {
            return RunEnemies(sheet, settings, assets, name);
        }
        return RunPerks(sheet, settings, assets, name);
    } catch (const std::exception& error) {
        std::cerr << "orv-tables: " << error.what() << "\n";
        return 1;
    }
}
