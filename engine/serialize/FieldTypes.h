/*
 * Declares the lookup between a registered enum's names and integer values, and a concept that
 * detects types whose Fields method accepts a visitor.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine::Serialize {

class FieldVisitor;

// The value names of a registered enum.
struct EnumInfo {
    std::string Name;
    std::vector<std::pair<std::string, std::int64_t>> Values;

    const std::string* NameOf(std::int64_t value) const;
    const std::int64_t* ValueOf(std::string_view name) const;
};

template <typename T>
concept HasFields = requires(T& value, FieldVisitor& visitor) { value.Fields(visitor); };

} // namespace Engine::Serialize
