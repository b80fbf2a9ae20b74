/*
 * Builds one binary table per call: the sheet is read and parsed, then the table is written under
 * the assets folder. Both commands run inside Guarded, which checks the name before any file is
 * opened and turns exceptions into exit code 1, so the helpers report failure by throwing.
 * Settings are looked up by key in a JSON file that is read afresh for each lookup.
 */
#include "tools/tables/TablesCommand.h"

#include "tools/tables/CsvSheet.h"
#include "tools/tables/EnemyParser.h"
#include "tools/tables/TableWriter.h"
#include "core/config/PerkLevelsConfig.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace Orv::Core {

namespace {

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw std::runtime_error("cannot read " + path.string());
    }
    std::ostringstream text;
    // For an empty file this sets failbit on text, not on file, and str() then returns an empty
    // string.
    text << file.rdbuf();
    return text.str();
}

std::string Setting(const std::filesystem::path& settingsPath, const char* key)
{
    auto settings = nlohmann::json::parse(ReadText(settingsPath));
    auto it = settings.find(key);
    if (it == settings.end() || !it->is_string()) {
        throw std::runtime_error(settingsPath.string() + ": \"" + key + "\" must be a string");
    }
    return it->get<std::string>();
}

template <typename Fn>
int Guarded(const std::string& name, Fn&& run)
{
    if (!IsBareFileName(name)) {
        Engine::Core::Log::Error("orv-tables: the table name must be a bare file name, not \"{}\"", name);
        return 2;
    }
    try {
        return run();
    } catch (const std::exception& error) {
        Engine::Core::Log::Error("orv-tables: {}", error.what());
        return 1;
    }
}

} // namespace

bool IsBareFileName(const std::string& name)
{
    if (name.empty()) {
        return true;
    }
    // ".." is refused anywhere in the name, so "a..b" fails too.
    if (name == "." || name.find("..") != std::string::npos) {
        return false;
    }
    // As unsigned char, UTF-8 bytes above 0x7F stay above 0x20; as a signed char they would be
    // negative and refused as control characters.
    for (unsigned char c : name) {
        if (c == '/' || c == '\\' || c == ':' || c < 0x20) {
            return false;
        }
    }
    return true;
}

int TablesCommand::RunEnemies() const
{
    return Guarded(Name, [this] {
        auto sheet = CsvSheet::Parse(ReadText(Sheet));
        // Both settings are needed even when Name is given: a missing "EnemyTableFile" throws
        // here, before anything is written.
        EnemyParser parser({Assets, Setting(Settings, "ReferenceEnemyName"), Setting(Settings, "EnemyTableFile")});
        if (!parser.Parse(sheet.Names, sheet.Rows)) {
            Engine::Core::Log::Error("orv-tables: {} did not parse; nothing written", Sheet.string());
            return 1;
        }
        parser.SaveToFile(Name);
        return 0;
    });
}

int TablesCommand::RunPerks() const
{
    return Guarded(Name, [this] {
        auto sheet = CsvSheet::Parse(ReadText(Sheet));
        // The perk kinds and their sheet reader come with the perks; until then the sheet holds its header
        // only and the table is empty but valid.
        if (!sheet.Rows.empty()) {
            Engine::Core::Log::Error("orv-tables: {} has perk rows, but no perk kinds are registered; nothing written",
                                     Sheet.string());
            return 1;
        }
        PerkLevelsConfig table;
        // Makes the list present but empty, so it is encoded as a count of 0 and not as null.
        table.PerkLevels.emplace();
        auto bytes = EncodeTableRecord(table);
        auto path = Assets.string() + "/Resources/Configs/" + (Name.empty() ? Setting(Settings, "PerkTableFile") : Name);
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // A failed open or write leaves the stream in a failed state, so this one test after the
        // flush covers those as well.
        if (!file.flush()) {
            throw std::runtime_error("Error writing configuration file to " + path + ".");
        }
        return 0;
    });
}

} // namespace Orv::Core
