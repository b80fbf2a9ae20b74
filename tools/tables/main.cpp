// orv-tables: builds the game's binary tables from their sheets (RFC 4180 CSV).
//   orv-tables enemies --sheet tables/enemies.csv --settings tables/tables.json --assets assets [--name FILE]
//   orv-tables perks   --sheet tables/perk_levels.csv --settings tables/tables.json --assets assets [--name FILE]
// A sheet that does not parse writes nothing and exits with 1; a name that is not bare exits with 2.
#include "tools/tables/TablesCommand.h"
#include "engine/core/Log.h"

#include <CLI/CLI.hpp>

int main(int argc, char** argv)
{
    CLI::App app{"orv-tables: builds the binary tables from their sheets"};
    app.require_subcommand(1);
    Orv::Core::TablesCommand command;
    std::string sheet;
    std::string settings;
    std::string assets;
    bool quiet = false;
    for (auto* sub : {app.add_subcommand("enemies", "the enemy level table"),
                      app.add_subcommand("perks", "the perk level table")}) {
        sub->add_option("--sheet", sheet, "the sheet as CSV")->required();
        sub->add_option("--settings", settings, "the tables' settings (JSON)")->required();
        sub->add_option("--assets", assets, "the project's asset folder")->required();
        sub->add_option("--name", command.Name, "the table's file name (a bare name)");
        sub->add_flag("--quiet", quiet, "log errors only");
    }
    CLI11_PARSE(app, argc, argv);
    if (quiet) {
        Engine::Core::Log::SetMinimumLevel(Engine::Core::LogLevel::Warning);
    }
    command.Sheet = sheet;
    command.Settings = settings;
    command.Assets = assets;
    return app.got_subcommand("enemies") ? command.RunEnemies() : command.RunPerks();
}
