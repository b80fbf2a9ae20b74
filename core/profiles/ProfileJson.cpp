#include "core/profiles/ProfileJson.h"

#include "core/profiles/ProfileTypes.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace Orv::Core {

namespace {

using Json = ProfileJson::Json;

struct ReadFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void Fail(const std::string& where, const std::string& what)
{
    throw ReadFailure("\"" + where + "\" " + what);
}

void ReadBool(const Json& object, const char* key, bool& out)
{
    const auto it = object.find(key);
    if (it == object.end()) {
        return;
    }
    if (!it->is_boolean()) {
        Fail(key, "is not true or false");
    }
    out = it->get<bool>();
}

std::int32_t AsInt32(const Json& value, const std::string& where)
{
    if (!value.is_number_integer()) {
        Fail(where, "is not a whole number");
    }
    if (value.is_number_unsigned()) {
        if (value.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
            Fail(where, "is out of range");
        }
        return static_cast<std::int32_t>(value.get<std::uint64_t>());
    }
    const auto wide = value.get<std::int64_t>();
    if (wide < std::numeric_limits<std::int32_t>::min() || wide > std::numeric_limits<std::int32_t>::max()) {
        Fail(where, "is out of range");
    }
    return static_cast<std::int32_t>(wide);
}

void ReadInt(const Json& object, const char* key, std::int32_t& out)
{
    const auto it = object.find(key);
    if (it != object.end()) {
        out = AsInt32(*it, key);
    }
}

void ReadString(const Json& object, const char* key, std::string& out)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        return;
    }
    if (!it->is_string()) {
        Fail(key, "is not a text");
    }
    out = it->get<std::string>();
}

void ReadOptionalString(const Json& object, const char* key, std::optional<std::string>& out)
{
    const auto it = object.find(key);
    if (it == object.end()) {
        return;
    }
    if (it->is_null()) {
        out.reset();
        return;
    }
    if (!it->is_string()) {
        Fail(key, "is not a text or null");
    }
    out = it->get<std::string>();
}

// A set of ids: the existing list is filled, each id once.
void ReadIdSet(const Json& object, const char* key, std::vector<std::string>& out)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        return;
    }
    if (!it->is_array()) {
        Fail(key, "is not an array");
    }
    for (const auto& item : *it) {
        if (!item.is_string()) {
            Fail(key, "holds an element that is not a text");
        }
        auto id = item.get<std::string>();
        if (std::find(out.begin(), out.end(), id) == out.end()) {
            out.push_back(std::move(id));
        }
    }
}

void ReadResources(const Json& object, PlayerData& data)
{
    const auto it = object.find("Resources");
    if (it == object.end() || it->is_null()) {
        return;
    }
    if (!it->is_object()) {
        Fail("Resources", "is not an object");
    }
    for (const auto& [id, amount] : it->items()) {
        const std::int32_t value = AsInt32(amount, "Resources." + id);
        bool found = false;
        for (auto& entry : data.Resources) {
            if (entry.first == id) {
                entry.second = value;
                found = true;
                break;
            }
        }
        if (!found) {
            data.Resources.emplace_back(id, value);
        }
    }
}

std::shared_ptr<State> ReadState(const Json& element, std::size_t index)
{
    const std::string where = "States[" + std::to_string(index) + "]";
    if (!element.is_object()) {
        Fail(where, "is not an object");
    }
    std::shared_ptr<State> state;
    const auto type = element.find("$type");
    if (type == element.end()) {
        state = std::make_shared<State>();
    } else {
        if (type != element.begin()) {
            Fail(where, "has \"$type\" after other members");
        }
        if (!type->is_string()) {
            Fail(where + ".$type", "is not a text");
        }
        state = ProfileTypes::CreateState(type->get<std::string>());
        if (!state) {
            Fail(where + ".$type", "names an unknown kind \"" + type->get<std::string>() + "\"");
        }
    }
    ReadString(element, "Id", state->Id);
    if (auto* withLevel = dynamic_cast<StateWithLevel*>(state.get())) {
        ReadInt(element, "Level", withLevel->Level);
    }
    if (auto* building = dynamic_cast<BuildingState*>(state.get())) {
        ReadInt(element, "SpotId", building->SpotId);
        const auto kind = element.find("BuildingType");
        if (kind != element.end() && !kind->is_null()) {
            if (!kind->is_string()) {
                Fail(where + ".BuildingType", "is not a text");
            }
            auto marker = ProfileTypes::BuildingMarkerName(kind->get<std::string>());
            if (!marker) {
                Fail(where + ".BuildingType", "names an unknown building kind \"" + kind->get<std::string>() + "\"");
            }
            building->BuildingType = std::move(*marker);
        }
    }
    if (auto* outpost = dynamic_cast<OutpostState*>(state.get())) {
        const auto flags = element.find("KilledEnemyPoints");
        if (flags != element.end() && !flags->is_null()) {
            if (!flags->is_array()) {
                Fail(where + ".KilledEnemyPoints", "is not an array");
            }
            outpost->KilledEnemyPoints = std::make_shared<std::vector<bool>>();
            for (const auto& flag : *flags) {
                if (!flag.is_boolean()) {
                    Fail(where + ".KilledEnemyPoints", "holds an element that is not true or false");
                }
                outpost->KilledEnemyPoints->push_back(flag.get<bool>());
            }
        }
    }
    return state;
}

void ReadStates(const Json& object, AProfileData& data)
{
    const auto it = object.find("States");
    if (it == object.end() || it->is_null()) {
        return;
    }
    if (!it->is_array()) {
        Fail("States", "is not an array");
    }
    for (std::size_t i = 0; i < it->size(); ++i) {
        data.States().push_back(ReadState((*it)[i], i));
    }
}

Json StatesToJson(const AProfileData& data)
{
    Json states = Json::array();
    for (const auto& state : data.States()) {
        if (state) {
            states.push_back(ProfileJson::StateToJson(*state));
        }
    }
    return states;
}

Json IdsToJson(const std::vector<std::string>& ids)
{
    Json array = Json::array();
    for (const auto& id : ids) {
        array.push_back(id);
    }
    return array;
}

Json OptionalText(const std::optional<std::string>& text)
{
    return text ? Json(*text) : Json(nullptr);
}

std::string Dump(const Json& json)
{
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

template <typename T, typename Fill>
ProfileJson::ReadResult ReadRecord(const std::string& text, T& data, std::string& error, Fill fill)
{
    const Json json = Json::parse(text, nullptr, false);
    if (json.is_discarded()) {
        error = "not valid JSON";
        return ProfileJson::ReadResult::Invalid;
    }
    if (json.is_null()) {
        return ProfileJson::ReadResult::Null;
    }
    if (!json.is_object()) {
        error = "not a JSON object";
        return ProfileJson::ReadResult::Invalid;
    }
    try {
        fill(json, data);
        ReadStates(json, data);
    } catch (const ReadFailure& failure) {
        error = failure.what();
        return ProfileJson::ReadResult::Invalid;
    }
    return ProfileJson::ReadResult::Read;
}

} // namespace

Json ProfileJson::StateToJson(const State& state)
{
    Json json = Json::object();
    const std::string typeName = ProfileTypes::StateTypeName(state);
    if (state.KindName() != "State") {
        if (typeName.empty()) {
            throw std::logic_error("[Profiles]: no stored type name for state kind " + std::string(state.KindName()));
        }
        json["$type"] = typeName;
    }
    if (const auto* building = dynamic_cast<const BuildingState*>(&state)) {
        json["SpotId"] = building->SpotId;
        const std::string kind = ProfileTypes::BuildingTypeName(building->BuildingType);
        json["BuildingType"] = kind.empty() ? Json(nullptr) : Json(kind);
    }
    if (const auto* outpost = dynamic_cast<const OutpostState*>(&state)) {
        if (outpost->KilledEnemyPoints) {
            Json flags = Json::array();
            for (const bool flag : *outpost->KilledEnemyPoints) {
                flags.push_back(flag);
            }
            json["KilledEnemyPoints"] = std::move(flags);
        } else {
            json["KilledEnemyPoints"] = nullptr;
        }
    }
    if (const auto* withLevel = dynamic_cast<const StateWithLevel*>(&state)) {
        json["Level"] = withLevel->Level;
    }
    json["Id"] = state.Id;
    return json;
}

std::string ProfileJson::Write(const PlayerData& data)
{
    Json json = Json::object();
    json["IntroWatched"] = data.IntroWatched;
    json["WavesPassed"] = data.WavesPassed;
    json["AllWavesCompleted"] = data.AllWavesCompleted;
    json["BubbleCurrentLevel"] = data.BubbleCurrentLevel;
    json["Quests"] = IdsToJson(data.Quests);
    Json resources = Json::object();
    for (const auto& [id, amount] : data.Resources) {
        resources[id] = amount;
    }
    json["Resources"] = std::move(resources);
    json["States"] = StatesToJson(data);
    return Dump(json);
}

std::string ProfileJson::Write(const MetaData& data)
{
    Json json = Json::object();
    json["CurrentCharacterId"] = OptionalText(data.CurrentCharacterId);
    json["LastLoadedLevel"] = OptionalText(data.LastLoadedLevel);
    json["LevelsCompleted"] = IdsToJson(data.LevelsCompleted);
    json["States"] = StatesToJson(data);
    return Dump(json);
}

ProfileJson::ReadResult ProfileJson::Read(const std::string& text, PlayerData& data, std::string& error)
{
    return ReadRecord(text, data, error, [](const Json& json, PlayerData& record) {
        ReadBool(json, "IntroWatched", record.IntroWatched);
        ReadInt(json, "WavesPassed", record.WavesPassed);
        ReadBool(json, "AllWavesCompleted", record.AllWavesCompleted);
        ReadInt(json, "BubbleCurrentLevel", record.BubbleCurrentLevel);
        ReadIdSet(json, "Quests", record.Quests);
        ReadResources(json, record);
    });
}

ProfileJson::ReadResult ProfileJson::Read(const std::string& text, MetaData& data, std::string& error)
{
    return ReadRecord(text, data, error, [](const Json& json, MetaData& record) {
        ReadOptionalString(json, "CurrentCharacterId", record.CurrentCharacterId);
        ReadOptionalString(json, "LastLoadedLevel", record.LastLoadedLevel);
        ReadIdSet(json, "LevelsCompleted", record.LevelsCompleted);
    });
}

} // namespace Orv::Core
