/*
 * Turns enum names from configuration into values and answers lookups over the buff and character
 * lists. Buff lookups go through an index by id that is filled lazily from inside const methods,
 * and the comparison of two buffs uses that same lookup. The parsers return false for an unknown
 * name and leave the output untouched.
 */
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
    // The position in this array is the enum value, so both must keep one order: "Top" is found at
    // 3 and cast to Top = 3.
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
    if (!_indexed || _indexedCount != _buffsData.size()) {
        BuildIndex();
    }
    const auto found = _index.find(id);
    return found != _index.end() ? found->second : nullptr;
}

void BuffsConfig::BuildIndex() const
{
    _index.clear();
    for (const auto& buff : _buffsData) {
        if (buff) {
            // The first entry of an id wins, as the content lists them.
            _index.emplace(buff->Id, buff);
        }
    }
    // Null entries are counted here though they are not indexed. Counting only the indexed ones
    // would make GetBuff rebuild at each call once the list held a null.
    _indexedCount = _buffsData.size();
    _indexed = true;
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
    // The lambda returns a reference, so the fallback for a buff without a type must outlive the
    // call. Two buffs that both lack a type count as one kind.
    static const std::string none;
    auto kind = [](const BuffDataConfig& b) -> const std::string& { return b.BuffType ? b.BuffType->TypeName : none; };
    if (kind(*first) != kind(*second)) {
        secondBetter = false;
        return false;
    }
    if (first->ChangeValueBuffType) {
        // The higher value wins only if both buffs say greater is better; otherwise the lower
        // wins. From 1.2 to 1.5 the second is better in the first case and worse in the other.
        // Equal values never make it better.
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
