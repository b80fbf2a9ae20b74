#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>

namespace Quorin::Common {

// Identity strings built from the application's company and product names (ApplicationInfo).
class Identity {
public:
    static std::string CompanyName();
    static std::string ProductName();
    // CompanyName + "_" + ProductName.
    static std::string Value();

    // Value + "_" + the type's full name, with the trimmed prefix before and suffix after when they are
    // not blank, joined by "_"; then every space, hyphen, comma and full stop becomes "_".
    static std::string GetUniqueId(std::string_view typeFullName, const std::optional<std::string>& prefix,
                                   const std::optional<std::string>& suffix);
    template <typename T>
    static std::string GetUniqueId(const std::optional<std::string>& prefix = std::nullopt,
                                   const std::optional<std::string>& suffix = std::nullopt)
    {
        return GetUniqueId(FullName(typeid(T)), prefix, suffix);
    }
    // A type's name with its namespaces, parts joined by "." ("Orv.Battle.WaveSystem").
    static std::string FullName(const std::type_info& type);
};

} // namespace Quorin::Common
