#pragma once

#include <filesystem>
#include <string>

namespace Quorin::Common {

// The build settings the library reads: the maker's and the product's names and the application's data
// directory (the content pack). The game may set them at start; tests set their own.
struct ApplicationInfo {
    std::string CompanyName = "Quorin";
    std::string ProductName = "orv";
    std::filesystem::path DataPath;

    static ApplicationInfo& Current();
};

} // namespace Quorin::Common
