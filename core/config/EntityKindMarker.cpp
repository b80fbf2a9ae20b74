/*
 * Builds kind markers and boxed components from JSON. A marker read from JSON must name one of a
 * fixed list of classes, while a boxed component accepts any non-empty type name and keeps its
 * remaining fields undecoded.
 */
#include "core/config/EntityKindMarker.h"

#include <array>

namespace Orv::Core {

std::span<const std::string_view> EntityKindMarker::KnownKinds()
{
    // A new marker class must be added here before configuration can name it. The storage is
    // static, so the returned span stays valid.
    static constexpr std::array<std::string_view, 10> kinds{
        "CommonEnemyComponent",    "BossEnemyComponent",    "OutpostEnemyComponent", "EnemyComponent",
        "PlayerComponent",         "NexusComponent",        "TowerComponent",        "CrystalicTowerComponent",
        "SubzeroTowerComponent",   "TeslaTowerComponent",
    };
    return kinds;
}

std::shared_ptr<EntityKindMarker> EntityKindMarker::FromJson(const JsonValue& value)
{
    JsonObject json(value);
    auto marker = std::make_shared<EntityKindMarker>();
    json.Field(TypeKey, marker->TypeName);
    json.Done();
    for (auto known : KnownKinds()) {
        if (known == marker->TypeName) {
            return marker;
        }
    }
    value.Fail("unknown kind marker \"" + marker->TypeName + "\"");
}

// Does not consult KnownKinds, so a misspelt name gives a marker that simply matches nothing.
std::shared_ptr<EntityKindMarker> EntityKindMarker::Of(std::string_view typeName)
{
    auto marker = std::make_shared<EntityKindMarker>();
    marker->TypeName = std::string(typeName);
    return marker;
}

std::shared_ptr<BoxedComponent> BoxedComponent::FromJson(const JsonValue& value)
{
    if (!value.Value.is_object()) {
        value.Fail("expected an object with \"$type\", got " + value.TypeName());
    }
    auto type = value.Value.find(TypeKey);
    // The order matters: the string test comes before get, which would throw its own error on
    // another JSON type.
    if (type == value.Value.end() || !type->is_string() || type->get<std::string>().empty()) {
        value.Fail("missing \"$type\" naming the component");
    }
    auto boxed = std::make_shared<BoxedComponent>();
    boxed->TypeName = type->get<std::string>();
    boxed->Fields = value.Value;
    // Erased from the copy, so the source document keeps its "$type".
    boxed->Fields.erase(std::string(TypeKey));
    return boxed;
}

} // namespace Orv::Core
