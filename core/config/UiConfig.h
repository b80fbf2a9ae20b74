/*
 * Groups settings of the user interface: health bars, notifications, anchored elements, number
 * formats, floating texts and minimap icons. UiConfig reaches the health bar and notification
 * parts through shared pointers, which may be null, and holds its other parts by value, so those
 * are present with their defaults. FloatingTextConfig and MiniMapConfig stand apart from it, keep
 * their fields private and hand them out through read-only accessors. Each type lists its fields
 * in ORV_FIELDS, which has to follow the declarations.
 */
#pragma once

#include "core/config/ConfigJson.h"
#include "core/config/EntityKindMarker.h"
#include "core/config/NumberFormatData.h"
#include "core/config/RecordFields.h"

#include <glm/vec4.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orv::Core {

struct HealthBarConfigData {
    std::shared_ptr<EntityKindMarker> EntityTypeComponent;
    std::string HealthBarTemplate;

    // The null check is needed because the marker pointer starts empty; such an entry gets an
    // empty label.
    std::string DisplayName() const { return EntityTypeComponent ? EntityTypeComponent->TypeName : std::string(); }
    ORV_FIELDS(EntityTypeComponent, HealthBarTemplate)
};

struct HealthBarConfig {
    std::vector<HealthBarConfigData> _data;
    // Returns the vector itself, not a copy, so the reference is valid only as long as this
    // config.
    const std::vector<HealthBarConfigData>& Data() const { return _data; }
    ORV_FIELDS(_data)
};

struct NotificationsConfig {
    float Lifetime = 0.0F;
    float DisposeDelay = 0.0F;
    std::string NexusUpdateNotification;
    std::string PlayerDeathNotification;
    std::string NexusDeathNotification;

    ORV_FIELDS(Lifetime, DisposeDelay, NexusUpdateNotification, PlayerDeathNotification, NexusDeathNotification)
};

struct AnchoredUiData {
    float BorderStopOffset = 0.2F;
    float NormalCameraAngle = 49.5F;
    float HealthbarShiftRadius = 5.0F;

    ORV_FIELDS(BorderStopOffset, NormalCameraAngle, HealthbarShiftRadius)
};

struct DebugData {
    std::string CombatDebugTemplate;
    ORV_FIELDS(CombatDebugTemplate)
};

struct HardSelectionData {
    std::int32_t SortingOrder = 100;
    glm::vec4 SelectionFadeColor{0.0F, 0.0F, 0.0F, 0.0F};

    ORV_FIELDS(SortingOrder, SelectionFadeColor)
};

struct PerksUI {
    float PerksShowDelay = 1.0F;
    ORV_FIELDS(PerksShowDelay)
};

struct UiConfig {
    // Null until filled, so check it before use. Types are written in full here because the
    // members share their names and would hide them.
    std::shared_ptr<Orv::Core::HealthBarConfig> HealthBarConfig;
    std::shared_ptr<Orv::Core::NotificationsConfig> NotificationsConfig;
    Orv::Core::AnchoredUiData AnchoredUiData;
    NumberFormatData MoneyFormatData;
    NumberFormatData CombatNumbersFormatData;
    Orv::Core::DebugData DebugData;
    Orv::Core::HardSelectionData HardSelectionData;
    Orv::Core::PerksUI PerksUI;

    ORV_FIELDS(HealthBarConfig, NotificationsConfig, AnchoredUiData, MoneyFormatData, CombatNumbersFormatData,
               DebugData, HardSelectionData, PerksUI)
};

struct FloatingTextData {
    std::string Template;
    // The number takes the place of {0}: in fmt syntax a value of 25 would give "- 25".
    std::string Format = "- {0}";

    ORV_FIELDS(Template, Format)
};

// Floating damage numbers.
class FloatingTextConfig {
public:
    float LifeTime() const { return _lifeTime; }
    float InnerRadius() const { return _pivotInnerRadius; }
    float OuterRadius() const { return _pivotOuterRadius; }
    glm::vec2 AngleRange() const { return _angleRange; }
    std::int32_t SectorsAmount() const { return _sectorsAmount; }
    // This and the accessors below return references to members, so callers must not keep them
    // longer than the config.
    const FloatingTextData& OutcomingDamage() const { return _outcomingDamage; }
    const FloatingTextData& OutcomingCritDamage() const { return _outcomingCritDamage; }
    const FloatingTextData& IncomingDamage() const { return _incomingDamage; }
    const NumberFormatData& DamageFormatData() const { return _damageFormatData; }

    ORV_FIELDS(_lifeTime, _pivotInnerRadius, _pivotOuterRadius, _angleRange, _sectorsAmount, _outcomingDamage,
               _outcomingCritDamage, _incomingDamage, _damageFormatData)

private:
    float _lifeTime = 2.0F;
    float _pivotInnerRadius = 0.0F;
    float _pivotOuterRadius = 100.0F;
    // Both ends start at 0, as does the sector count below, so the default is an empty range with
    // no sectors; code that divides by the count has to allow for zero.
    glm::vec2 _angleRange{0.0F, 0.0F};
    std::int32_t _sectorsAmount = 0;
    FloatingTextData _outcomingDamage;
    FloatingTextData _outcomingCritDamage;
    FloatingTextData _incomingDamage;
    NumberFormatData _damageFormatData;
};

// Minimap icon templates.
class MiniMapConfig {
public:
    // Each path starts as an empty string, so an empty result means that no template was set.
    const std::string& QuestMiniMapViewPath() const { return _questMiniMapView; }
    const std::string& BossMinMapViewPath() const { return _bossMiniMapView; }
    const std::string& CommonEnemyMinMapViewPath() const { return _commonEnemyMiniMapView; }
    const std::string& OutpostEnemyMinMapViewPath() const { return _outpostEnemyMiniMapView; }

    ORV_FIELDS(_questMiniMapView, _bossMiniMapView, _commonEnemyMiniMapView, _outpostEnemyMiniMapView)

private:
    std::string _questMiniMapView;
    std::string _bossMiniMapView;
    std::string _commonEnemyMiniMapView;
    std::string _outpostEnemyMiniMapView;
};

} // namespace Orv::Core
