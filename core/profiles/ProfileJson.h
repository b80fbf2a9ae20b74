#pragma once

#include "core/profiles/MetaData.h"
#include "core/profiles/PlayerData.h"

#include <nlohmann/json.hpp>

#include <string>

namespace Orv::Core {

// The stored form of the two profiles: one compact JSON object each, members in their fixed order, each
// state led by its "$type". Texts are written with invalid UTF-8 replaced.
class ProfileJson {
public:
    using Json = nlohmann::ordered_json;

    enum class ReadResult { Read, Null, Invalid };

    static std::string Write(const PlayerData& data);
    static std::string Write(const MetaData& data);

    // Fills `data` (a freshly constructed record) from the text: unknown members are ignored, absent ones
    // keep their defaults. Every member's type and range is checked first; Invalid leaves `error` set and
    // `data` unusable. A JSON null gives Null.
    static ReadResult Read(const std::string& text, PlayerData& data, std::string& error);
    static ReadResult Read(const std::string& text, MetaData& data, std::string& error);

    static Json StateToJson(const State& state);
};

} // namespace Orv::Core
