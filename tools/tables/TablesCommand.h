#pragma once

#include <filesystem>
#include <string>

namespace Orv::Core {

// What the orv-tables tool does for one table, testable without a process.
struct TablesCommand {
    std::filesystem::path Sheet;
    std::filesystem::path Settings;
    std::filesystem::path Assets;
    // A bare file name, or empty for the settings' default.
    std::string Name;

    // 0 when the table was written; 1 when the sheet did not parse (nothing is written); 2 for a name that
    // is not bare. Errors are logged.
    int RunEnemies() const;
    int RunPerks() const;
};

// A name from outside may only name a file in the tables folder: no separators, no "..".
bool IsBareFileName(const std::string& name);

} // namespace Orv::Core
