#pragma once

#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>

namespace Engine::Core {

// The one decoder of C++ type names. Every place that shows or stores the name of a type asks here, so a
// type is spelled the same in error texts, component registries and stored keys. The spelling is the
// compiler's demangled one: namespaces joined by "::", template arguments as written by the demangler
// ("Orv::Battle::WaveSystem", "Engine::Ecs::Pool<int>", "(anonymous namespace)::Local"). Stored data names
// types by these spellings, so the rules below must not change.
class TypeName {
public:
    // The qualified name; the compiler's raw name when it cannot be decoded.
    static std::string Of(const std::type_info& type) { return Decode(type.name()); }
    static std::string Of(std::type_index type) { return Decode(type.name()); }
    template <typename T>
    static std::string Of()
    {
        return Of(typeid(T));
    }

    // The qualified name with its namespaces joined by "." ("Orv.Battle.WaveSystem"), the form stored
    // data and configuration use.
    static std::string Dotted(const std::type_info& type) { return Dotted(Of(type)); }
    static std::string Dotted(std::string_view qualifiedName);

    // The last segment of a dotted name, taken before any template arguments (which may hold dots of their
    // own): "Orv.Ecs.Pool<Orv.Ecs.Item>" gives "Pool<Orv.Ecs.Item>".
    static std::string Bare(std::string_view dottedName);

private:
    static std::string Decode(const char* compilerName);
};

} // namespace Engine::Core
