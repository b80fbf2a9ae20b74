#pragma once

#include "core/config/EnemyLevelsConfig.h"
#include "tools/tables/IParser.h"

#include <filesystem>
#include <memory>
#include <string>

namespace Orv::Core {

// Turns the enemy balancing sheet into the enemy level table and writes it under the assets folder.
class EnemyParser : public IParser {
public:
    struct Settings {
        // The project's asset folder; tables go to its "/Resources/Configs/".
        std::filesystem::path AssetsFolder;
        // The sheet's reference row, which is never a real enemy.
        std::string ReferenceEnemyName;
        // The file written when no name is given.
        std::string DefaultFileName;
    };

    explicit EnemyParser(Settings settings) : _settings(std::move(settings)) {}

    // True on success; false after a logged error, leaving an empty table.
    bool Parse(const std::vector<std::string>& names, const Rows& rows) override;
    void SaveToFile(const std::string& fileName) override;

    const std::shared_ptr<EnemyLevelsConfig>& Config() const { return _config; }
    std::filesystem::path TargetPath(const std::string& fileName) const;

private:
    Settings _settings;
    std::shared_ptr<EnemyLevelsConfig> _config;
};

// The table as JSON, for the parse log and for people reading a table.
nlohmann::json ToJson(const EnemyLevelsConfig& table);

} // namespace Orv::Core
