#include "core/config/BuffsConfig.h"

#include "core/config/ConfigLookup.h"

#include <stdexcept>

namespace Orv::Core {

bool ParseEnum(std::string_view name, BuffEnding& out)
{
    if (name == "ByTime") {
        out = BuffEnding::ByTime;
    } else if (name == "ByAttacker") {
        out = BuffEnding::ByAttacker;
    } else {
        return false;
    }
    return true;
}

bool ParseEnum(std::string_view name, BuffType& out)
{
    if (name == "Multiply") {
        out = BuffType::Multiply;
    } else if (name == "Add") {
        out = BuffType::Add;
    } else if (name == "None") {
        out = BuffType::None;
    } else {
        return false;
    }
    return true;
}

bool ParseEnum(std::string_view name, EffectPositionType& out)
{
    constexpr std::string_view names[] = {"None", "Bottom", "Middle", "Top", "Projectile"};
    for (int i = 0; i < 5; ++i) {
        if (names[i] == name) {
            out = static_cast<EffectPositionType>(i);
            return true;
        }
    }
    return false;
}

std::shared_ptr<BuffDataConfig> BuffsConfig::GetBuff(std::string_view id) const
{
    return FindFirst(_buffsData, [id](const BuffDataConfig& b) { return b.Id == id; });
}

bool BuffsConfig::CompareBuffs(std::string_view buffId1, std::string_view buffId2, bool& secondBetter) const
{
    auto first = GetBuff(buffId1);
    auto second = GetBuff(buffId2);
    if (!first || !second) {
        // Callers pass configured ids only; an unknown one is a content fault worth its name.
        throw std::invalid_argument("CompareBuffs: unknown buff '" +
                                    std::string(!first ? buffId1 : buffId2) + "'");
    }
    auto kind = [](const BuffDataConfig& b) { return b.BuffType ? b.BuffType->TypeName : std::string(); };
    if (kind(*first) != kind(*second)) {
        secondBetter = false;
        return false;
    }
    if (first->ChangeValueBuffType) {
        secondBetter = first->GreaterMeansBetter && second->GreaterMeansBetter ? second->Value > first->Value
                                                                               : second->Value < first->Value;
    } else {
        secondBetter = second->Duration > first->Duration;
    }
    return true;
}

const CharacterData* DialogueCharactersConfig::GetCharacter(std::string_view id) const
{
    return FindFirst(_characters, [id](const CharacterData& c) { return c.Id == id; });
}

} // namespace Orv::Core
