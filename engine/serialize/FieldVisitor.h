#pragma once

#include "engine/scene/Color.h"
#include "engine/scene/Object.h"
#include "engine/scene/WeakRef.h"
#include "engine/serialize/AssetAddress.h"
#include "engine/serialize/FieldTypes.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace Engine::Scene {
class GameObject;
class Component;
}

namespace Engine::Serialize {

class CallList;
class FieldVisitor;

// Type-erased views of composite fields, so that one visitor serves every field type.
class RecordAccess {
public:
    virtual ~RecordAccess() = default;
    virtual void VisitFields(FieldVisitor& visitor) = 0;
};

class ArrayAccess {
public:
    virtual ~ArrayAccess() = default;
    virtual std::size_t Size() const = 0;
    virtual void Resize(std::size_t size) = 0;
    // Visits element `index` as the unnamed field "".
    virtual void VisitElement(std::size_t index, FieldVisitor& visitor) = 0;
};

// A record whose concrete type is one of a closed list of kinds registered for its base.
class PolymorphicAccess {
public:
    virtual ~PolymorphicAccess() = default;
    virtual std::string_view BaseName() const = 0;
    // The kind name of the current value; empty when there is none.
    virtual std::string_view KindName() const = 0;
    // Replaces the value with a new default record of the named kind; false for a kind not in the list.
    virtual bool Create(std::string_view kind) = 0;
    virtual void Clear() = 0;
    virtual void VisitFields(FieldVisitor& visitor) = 0;
};

// A reference to an object, or to a component on an object, inside the same template or scene.
class ReferenceAccess {
public:
    virtual ~ReferenceAccess() = default;
    virtual std::string_view TargetTypeName() const = 0;
    // The object the current value sits on (the object itself for object references), or null.
    virtual Engine::Scene::GameObject* Target() const = 0;
    // Points the field at `object` (or its component of the field's type); false when it has none.
    virtual bool Set(Engine::Scene::GameObject* object) = 0;
    // A second access to the same field, for readers that resolve references after the whole tree exists.
    virtual std::unique_ptr<ReferenceAccess> Clone() const = 0;
};

// A field the installer's container fills before Awake.
class InjectAccess {
public:
    virtual ~InjectAccess() = default;
    virtual std::type_index Type() const = 0;
    [[nodiscard]] virtual bool IsSet() const = 0;
    virtual void Set(void* service) = 0;
    // An optional service may be missing: its field stays null and the receiver copes. A required one that
    // nobody bound stops the object's build, naming the service and the receiver.
    virtual bool Optional() const = 0;
};

// Walks the fields a type lists in `void Fields(FieldVisitor&)`. The JSON reader and writer, the
// template copier, the injector and the tests are visitors. A Fields implementation calls
// `visitor("name", _field)` for each stored field, `visitor.Inject("name", _service)` for a service the type
// cannot do without and `visitor.InjectOptional("name", _service)` for one that may be absent.
class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;

    virtual void Value(std::string_view name, bool& value) = 0;
    virtual void Value(std::string_view name, std::int32_t& value) = 0;
    virtual void Value(std::string_view name, std::int64_t& value) = 0;
    virtual void Value(std::string_view name, float& value) = 0;
    virtual void Value(std::string_view name, double& value) = 0;
    virtual void Value(std::string_view name, std::string& value) = 0;
    virtual void Value(std::string_view name, glm::vec2& value) = 0;
    virtual void Value(std::string_view name, glm::vec3& value) = 0;
    virtual void Value(std::string_view name, glm::vec4& value) = 0;
    virtual void Value(std::string_view name, glm::quat& value) = 0;
    virtual void Value(std::string_view name, Engine::Scene::Color& value) = 0;
    virtual void EnumValue(std::string_view name, std::int64_t& value, const EnumInfo& info) = 0;
    virtual void Record(std::string_view name, RecordAccess& record) = 0;
    virtual void Array(std::string_view name, ArrayAccess& array) = 0;
    virtual void Polymorphic(std::string_view name, PolymorphicAccess& value) = 0;
    virtual void Reference(std::string_view name, ReferenceAccess& reference) = 0;
    virtual void Address(std::string_view name, AssetAddress& address) = 0;
    virtual void Calls(std::string_view name, CallList& calls) = 0;
    virtual void Injected(std::string_view name, InjectAccess& service) = 0;

    template <typename T>
    void operator()(std::string_view name, T& field);

    template <typename T>
    void Inject(std::string_view name, T*& field);
    template <typename T>
    void InjectOptional(std::string_view name, T*& field);
};

} // namespace Engine::Serialize

#include "engine/serialize/FieldVisitorDispatch.h"
