/*
 * Turns compiler type names into readable, dotted and bare spellings, each returned as a new
 * string.
 */
#include "engine/core/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace Engine::Core {

std::string TypeName::Decode(const char* compilerName)
{
    // The demangler allocates its result with malloc, hence the std::free deleter; it returns null
    // on failure.
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(compilerName, nullptr, nullptr, &status),
                                                     std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(compilerName);
}

std::string TypeName::Dotted(std::string_view qualifiedName)
{
    std::string result;
    result.reserve(qualifiedName.size());
    for (std::size_t i = 0; i < qualifiedName.size(); ++i) {
        // Only a pair of colons becomes a dot; a single one is copied.
        if (qualifiedName[i] == ':' && i + 1 < qualifiedName.size() && qualifiedName[i + 1] == ':') {
            result.push_back('.');
            ++i;
        } else {
            result.push_back(qualifiedName[i]);
        }
    }
    return result;
}

std::string TypeName::Bare(std::string_view dottedName)
{
    // Searching only before the first '<' ignores dots inside template arguments, and the position
    // found still fits the full name.
    const auto head = dottedName.substr(0, dottedName.find('<'));
    const auto dot = head.rfind('.');
    return std::string(dot == std::string_view::npos ? dottedName : dottedName.substr(dot + 1));
}

} // namespace Engine::Core
