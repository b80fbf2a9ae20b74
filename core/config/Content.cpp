#include "core/config/Content.h"

namespace Orv::Core {

namespace {

void ReadBools(JsonObject& json, std::string_view key, std::shared_ptr<std::vector<bool>>& out)
{
    // vector<bool> has no element references; read as an array of booleans one by one.
    json.Allow(key);
    auto it = json.Value().Value.find(key);
    if (it == json.Value().Value.end() || it->is_null()) {
        return;
    }
    JsonValue array{*it, json.Value().Context, json.Value().File, json.Value().Path + "." + std::string(key)};
    if (!it->is_array()) {
        array.Fail("expected an array, got " + array.TypeName());
    }
    out = std::make_shared<std::vector<bool>>();
    for (std::size_t i = 0; i < it->size(); ++i) {
        bool flag = false;
        ReadValue(JsonValue{(*it)[i], array.Context, array.File, array.Path + "[" + std::to_string(i) + "]"}, flag);
        out->push_back(flag);
    }
}

} // namespace

JsonKinds<Content>& Content::Kinds()
{
    static JsonKinds<Content> kinds = [] {
        JsonKinds<Content> k("Content");
        k.Add<Content>("Content");
        k.Add<ResourceContent>("ResourceContent");
        k.Add<CharacterContent>("CharacterContent");
        k.Add<OutpostContent>("OutpostContent");
        k.Add<BuildingContent>("BuildingContent");
        k.Add<AbilityContent>("AbilityContent");
        k.Add<PerkContent>("PerkContent");
        return k;
    }();
    return kinds;
}

void ResourceContent::ReadJson(JsonObject& json)
{
    Content::ReadJson(json);
    json.Field("Amount", Amount);
}

void CharacterContent::ReadJson(JsonObject& json)
{
    Content::ReadJson(json);
    json.Field("Level", Level);
}

void OutpostContent::ReadJson(JsonObject& json)
{
    Content::ReadJson(json);
    json.Field("Level", Level);
    ReadBools(json, "KilledEnemyPoints", KilledEnemyPoints);
}

void BuildingContent::ReadJson(JsonObject& json)
{
    Content::ReadJson(json);
    json.Field("Type", Type);
    json.Field("SpotId", SpotId);
    json.Field("Level", Level);
}

std::shared_ptr<BuildingContent> BuildingContent::Clone() const
{
    auto copy = std::make_shared<BuildingContent>();
    copy->Id = Id;
    copy->Type = Type;
    copy->SpotId = SpotId;
    copy->Level = Level;
    return copy;
}

void AbilityContent::ReadJson(JsonObject& json)
{
    Content::ReadJson(json);
    json.Field("Level", Level);
}

} // namespace Orv::Core
