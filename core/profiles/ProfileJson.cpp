/*
 * Converts both profile records to and from text through two shared templates, leaving the
 * member-by-member work to the stored JSON reader and writer. Reading sorts out broken text, null
 * and non-objects before the record is touched.
 */
#include "core/profiles/ProfileJson.h"

#include "core/profiles/ProfileTypes.h"

namespace Orv::Core {

namespace {

template <typename T>
std::string WriteRecord(const T& data)
{
    // The -1 gives one line without indentation, and false leaves non-ASCII characters unescaped.
    // With the replace handler a bad byte becomes a replacement character; the library's default
    // would throw and lose the whole save.
    return StoredJsonWriter::RecordToStored(data).dump(-1, ' ', false, ProfileJson::Json::error_handler_t::replace);
}

template <typename T>
ProfileJson::ReadResult ReadRecord(const std::string& text, T& data, std::string& error)
{
    // The last argument turns parse exceptions off, so broken text comes back as a discarded
    // value.
    const auto json = ProfileJson::Json::parse(text, nullptr, false);
    if (json.is_discarded()) {
        error = "not valid JSON";
        return ProfileJson::ReadResult::Invalid;
    }
    // Null must be tested before the object check, which would report it as Invalid.
    if (json.is_null()) {
        return ProfileJson::ReadResult::Null;
    }
    if (!json.is_object()) {
        error = "not a JSON object";
        return ProfileJson::ReadResult::Invalid;
    }
    try {
        StoredJsonReader::ReadRecord(json, data, "");
    } catch (const StoredJsonError& failure) {
        error = failure.what();
        return ProfileJson::ReadResult::Invalid;
    }
    return ProfileJson::ReadResult::Read;
}

} // namespace

ProfileJson::Json ProfileJson::StateToJson(const State& state)
{
    return StoredJsonWriter::KindToStored(state);
}

std::string ProfileJson::Write(const PlayerData& data)
{
    return WriteRecord(data);
}

std::string ProfileJson::Write(const MetaData& data)
{
    return WriteRecord(data);
}

ProfileJson::ReadResult ProfileJson::Read(const std::string& text, PlayerData& data, std::string& error)
{
    return ReadRecord(text, data, error);
}

ProfileJson::ReadResult ProfileJson::Read(const std::string& text, MetaData& data, std::string& error)
{
    return ReadRecord(text, data, error);
}

} // namespace Orv::Core
