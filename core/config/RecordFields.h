#pragma once

// One field list per record. A configuration, table or profile record lists its stored members once, in
// their stored order, as `template <typename V> void Fields(V& visit)` calling `visit("Name", Name)` for
// each; every reader and writer of the record (configuration JSON, the binary tables, the stored profiles)
// is a visitor over that list. ORV_FIELDS(A, B, C) writes the list for members whose stored name is their
// own name. A member whose stored value is fixed by the kind and not kept in the record is listed as
// `visit.Fixed("Name", value)`: writers write the value, readers read it and throw it away.
//
// A visitor is any type with `operator()(std::string_view name, T& field)` for the field types it meets
// and `Fixed(std::string_view name, bool value)`; the engine's FieldVisitor walks the same lists.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#define ORV_FIELDS_PARENS ()
#define ORV_FIELDS_EXPAND(...) ORV_FIELDS_EXPAND3(ORV_FIELDS_EXPAND3(ORV_FIELDS_EXPAND3(__VA_ARGS__)))
#define ORV_FIELDS_EXPAND3(...) ORV_FIELDS_EXPAND2(ORV_FIELDS_EXPAND2(ORV_FIELDS_EXPAND2(__VA_ARGS__)))
#define ORV_FIELDS_EXPAND2(...) ORV_FIELDS_EXPAND1(ORV_FIELDS_EXPAND1(ORV_FIELDS_EXPAND1(__VA_ARGS__)))
#define ORV_FIELDS_EXPAND1(...) __VA_ARGS__
#define ORV_FIELDS_EACH(first, ...)                                                                         \
    visit(#first, first);                                                                                  \
    __VA_OPT__(ORV_FIELDS_AGAIN ORV_FIELDS_PARENS(__VA_ARGS__))
#define ORV_FIELDS_AGAIN() ORV_FIELDS_EACH

// The field list of members stored under their own names, in this order.
#define ORV_FIELDS(...)                                                                                     \
    template <typename Visitor>                                                                            \
    void Fields(Visitor& visit)                                                                            \
    {                                                                                                      \
        __VA_OPT__(ORV_FIELDS_EXPAND(ORV_FIELDS_EACH(__VA_ARGS__)))                                         \
    }

// The field list of a kind that stores its base's members first, then its own.
#define ORV_KIND_FIELDS(Base, ...)                                                                          \
    template <typename Visitor>                                                                            \
    void Fields(Visitor& visit)                                                                            \
    {                                                                                                      \
        Base::Fields(visit);                                                                               \
        __VA_OPT__(ORV_FIELDS_EXPAND(ORV_FIELDS_EACH(__VA_ARGS__)))                                         \
    }

namespace Orv::Core {

// What the record visitors ask of a field's type.
namespace FieldTraits {

template <typename T>
struct IsVector : std::false_type {};
template <typename U, typename A>
struct IsVector<std::vector<U, A>> : std::true_type {};
template <typename T>
struct IsPair : std::false_type {};
template <typename K, typename V>
struct IsPair<std::pair<K, V>> : std::true_type {};
// A list of (key, value) pairs: a map that keeps its order.
template <typename T>
struct IsPairList : std::false_type {};
template <typename K, typename V, typename A>
struct IsPairList<std::vector<std::pair<K, V>, A>> : std::true_type {};
template <typename T>
struct IsMap : std::false_type {};
template <typename V, typename C, typename A>
struct IsMap<std::map<std::string, V, C, A>> : std::true_type {};
template <typename T>
struct IsOptional : std::false_type {};
template <typename U>
struct IsOptional<std::optional<U>> : std::true_type {};
template <typename T>
struct IsShared : std::false_type {};
template <typename U>
struct IsShared<std::shared_ptr<U>> : std::true_type {};

} // namespace FieldTraits

// Counts the members of a field list (the tables store the count in each object's header).
struct FieldCounter {
    int Count = 0;
    template <typename T>
    void operator()(std::string_view, T&)
    {
        ++Count;
    }
    void Fixed(std::string_view, bool) { ++Count; }
};

template <typename T>
[[nodiscard]] int FieldCount()
{
    static const int count = [] {
        T probe{};
        FieldCounter counter;
        probe.Fields(counter);
        return counter.Count;
    }();
    return count;
}

} // namespace Orv::Core
