#pragma once

#include <pugixml.hpp>

#include <memory>
#include <string>

namespace Quorin::Common {

class Xml {
public:
    // The document in the file when it exists (a malformed file raises XmlException); otherwise a new,
    // empty document, after making the file's directory (DirectoryNotFoundException when the path has
    // none). The new document is not written.
    [[nodiscard]] static std::unique_ptr<pugi::xml_document> GetOrCreate(const std::string& filePath);

private:
    static std::unique_ptr<pugi::xml_document> Create(const std::string& filePath);
};

} // namespace Quorin::Common
