/*
 * Converts the passed-tutorials record to and from JSON text through the stored-JSON reader and
 * writer.
 */
#include "tutorial/TutorialData.h"

#include "core/config/StoredJson.h"

#include <stdexcept>

namespace Orv::Tutorial {

std::string TutorialData::ToJson() const
{
    return Core::StoredJsonWriter::RecordToStored(*this).dump();
}

TutorialData TutorialData::FromJson(const std::string& text)
{
    // With exceptions off, malformed text yields a discarded value, tested before any reading.
    const auto json = Core::StoredJsonValue::parse(text, nullptr, false);
    if (json.is_discarded()) {
        throw std::runtime_error("not valid JSON");
    }
    TutorialData data;
    Core::StoredJsonReader::ReadRecord(json, data, "");
    return data;
}

} // namespace Orv::Tutorial
