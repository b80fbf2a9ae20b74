/*
 * Builds identifier strings from the application's names and a type name. The names are read from
 * ApplicationInfo and trimmed at each call, so changing those settings changes later ids.
 * GetUniqueId joins the parts first and replaces separators last, so the replacement also covers
 * the names, prefix and suffix.
 */
#include "common/Identity.h"

#include "common/ApplicationInfo.h"

#include "engine/core/TypeName.h"

#include <vector>

namespace Quorin::Common {

namespace {

std::string Trim(std::string_view text)
{
    const auto begin = text.find_first_not_of(" \t\r\n\v\f");
    if (begin == std::string_view::npos) {
        return {};
    }
    return std::string(text.substr(begin, text.find_last_not_of(" \t\r\n\v\f") - begin + 1));
}

// An absent value and one of only whitespace count alike, so neither leaves a stray "_" in the id.
bool IsBlank(const std::optional<std::string>& text) { return !text || Trim(*text).empty(); }

} // namespace

std::string Identity::CompanyName() { return Trim(ApplicationInfo::Current().CompanyName); }

std::string Identity::ProductName() { return Trim(ApplicationInfo::Current().ProductName); }

std::string Identity::Value() { return CompanyName() + "_" + ProductName(); }

std::string Identity::GetUniqueId(std::string_view typeFullName, const std::optional<std::string>& prefix,
                                  const std::optional<std::string>& suffix)
{
    const std::string typeIdentity = Value() + "_" + std::string(typeFullName);
    std::string result;
    if (IsBlank(prefix) && IsBlank(suffix)) {
        result = typeIdentity;
    } else {
        std::vector<std::string> parts;
        if (!IsBlank(prefix)) {
            parts.push_back(Trim(*prefix));
        }
        parts.push_back(typeIdentity);
        if (!IsBlank(suffix)) {
            parts.push_back(Trim(*suffix));
        }
        // The separator goes before each part but the first: prefix "a" and suffix "b" give "a_" +
        // typeIdentity + "_b".
        for (std::size_t i = 0; i < parts.size(); ++i) {
            result += (i == 0 ? "" : "_") + parts[i];
        }
    }
    // "My App" becomes "My_App" and "Orv.Battle" becomes "Orv_Battle". Different inputs can meet:
    // "A.B" and "A_B" give the same id.
    for (char& c : result) {
        if (c == ' ' || c == '-' || c == ',' || c == '.') {
            c = '_';
        }
    }
    return result;
}

std::string Identity::FullName(const std::type_info& type)
{
    return Engine::Core::TypeName::Dotted(type);
}

} // namespace Quorin::Common
