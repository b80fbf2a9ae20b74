/*
 * Loads an XML document or starts an empty one, and the caller owns the result either way. When no
 * file exists, its directory is made so that a later save has a place to go.
 */
#include "common/Xml.h"

#include "common/Errors.h"

#include <filesystem>

namespace Quorin::Common {

namespace fs = std::filesystem;

std::unique_ptr<pugi::xml_document> Xml::GetOrCreate(const std::string& filePath)
{
    std::error_code error;
    // The error_code overload makes a failed check count as "no file" instead of throwing.
    if (!filePath.empty() && fs::is_regular_file(filePath, error)) {
        auto document = std::make_unique<pugi::xml_document>();
        const auto parsed = document->load_file(filePath.c_str());
        if (!parsed) {
            throw XmlException("Xml: " + filePath + ": " + parsed.description() + " at offset " +
                               std::to_string(parsed.offset));
        }
        return document;
    }
    return Create(filePath);
}

std::unique_ptr<pugi::xml_document> Xml::Create(const std::string& filePath)
{
    const fs::path path(filePath);
    const fs::path directory = path.parent_path();
    // A bare name such as "a.xml" has an empty parent and is refused too.
    if (filePath.empty() || directory.empty() || path == path.root_path()) {
        throw DirectoryNotFoundException("Xml: no directory in the path '" + filePath + "'");
    }
    fs::create_directories(directory);
    return std::make_unique<pugi::xml_document>();
}

} // namespace Quorin::Common
