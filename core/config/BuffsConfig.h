#pragma once

#include "core/config/ConfigJson.h"
#include "core/config/EntityKindMarker.h"
#include "core/config/RecordFields.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Orv::Core {

enum class BuffEnding { ByTime = 0, ByAttacker = 1 };
enum class BuffType { Multiply = 0, Add = 1, None = 100 };
enum class EffectPositionType { None = 0, Bottom = 1, Middle = 2, Top = 3, Projectile = 4 };

bool ParseEnum(std::string_view name, BuffEnding& out);
bool ParseEnum(std::string_view name, BuffType& out);
bool ParseEnum(std::string_view name, EffectPositionType& out);

// One buff; the buff system gives it its meaning.
struct BuffDataConfig {
    std::string Id;
    std::shared_ptr<BoxedComponent> BuffType;
    std::shared_ptr<BoxedComponent> AffectedType;
    std::string BuffIcon;
    Orv::Core::BuffEnding BuffEnding = Orv::Core::BuffEnding::ByTime;
    bool ChangeValueBuffType = true;
    Orv::Core::BuffType BuffCalculationType = Orv::Core::BuffType::Multiply;
    bool TriggerOverTime = false;
    float TriggerFrameDuration = 0.0F;
    std::string ParamToChange;
    float Value = 0.0F;
    std::shared_ptr<BoxedComponent> ComponentToAddData;
    float Duration = 0.0F;
    bool HasControlLock = false;
    bool UseAbilityEntity = false;
    bool HasVfx = false;
    bool GreaterMeansBetter = true;
    EffectPositionType VfxPositionType = EffectPositionType::None;
    std::string VfxTemplate;
    bool HasDelayedEnding = false;
    float EnableDelay = 0.0F;
    float DisableAfterDelay = 0.0F;

    // The class name of BuffType, or "Buff".
    std::string DisplayName() const { return BuffType ? BuffType->TypeName : "Buff"; }
    ORV_FIELDS(Id, BuffType, AffectedType, BuffIcon, BuffEnding, ChangeValueBuffType, BuffCalculationType,
               TriggerOverTime, TriggerFrameDuration, ParamToChange, Value, ComponentToAddData, Duration,
               HasControlLock, UseAbilityEntity, HasVfx, GreaterMeansBetter, VfxPositionType, VfxTemplate,
               HasDelayedEnding, EnableDelay, DisableAfterDelay)
};

struct BuffsConfig {
    std::vector<std::shared_ptr<BuffDataConfig>> _buffsData;

    // The first entry with that id, or null. Looks up an index by id, built at the first call and again
    // only when entries were added or removed since.
    [[nodiscard]] std::shared_ptr<BuffDataConfig> GetBuff(std::string_view id) const;
    // Whether two buffs are of one kind and, if so, whether the second is better (judged on the first's
    // settings). Both ids must be configured.
    bool CompareBuffs(std::string_view buffId1, std::string_view buffId2, bool& secondBetter) const;

    ORV_FIELDS(_buffsData)

private:
    void BuildIndex() const;

    mutable std::map<std::string, std::shared_ptr<BuffDataConfig>, std::less<>> _index;
    mutable std::size_t _indexedCount = 0;
    mutable bool _indexed = false;
};

struct CharacterData {
    std::string Id;
    std::string LocalizedName;
    std::string Icon;

    ORV_FIELDS(Id, LocalizedName, Icon)
};

// The speakers of the tutorial dialogues.
struct DialogueCharactersConfig {
    std::vector<CharacterData> _characters;

    [[nodiscard]] const CharacterData* GetCharacter(std::string_view id) const;
    ORV_FIELDS(_characters)
};

} // namespace Orv::Core
