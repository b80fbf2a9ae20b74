/*
 * Implements the scene members that need the serializer: finding a component's registered name,
 * calling methods by name on an object's components, and handing transform fields to a visitor.
 * The SendMessage overloads wrap their argument and share Send, which goes through TypeRegistry
 * and InvokeMethod. Transform and RectTransform visit their own position fields first, then share
 * the rotation and scale step, which ends with Changed().
 */
#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Transform.h"
#include "engine/serialize/FieldVisitor.h"
#include "engine/serialize/TypeRegistry.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string>
#include <variant>

// The scene's members that read the type registry or write fields. They live with the serializer, which sits
// above the scene: the scene declares them and never includes the registry.

namespace Engine::Scene {

using Engine::Core::Log;
using Engine::Serialize::CallArgument;
using Engine::Serialize::FieldVisitor;
using Engine::Serialize::InvokeMethod;
using Engine::Serialize::TypeRegistry;

std::string_view Component::TypeName() const
{
    const auto* type = TypeRegistry::TypeOf(*this);
    return type != nullptr ? std::string_view(type->Name) : std::string_view{};
}

namespace {

bool Send(GameObject& object, std::string_view method, const CallArgument& argument)
{
    bool any = false;
    // Size and element are read afresh on each pass, so no iterator is held across a called method
    // that may alter the component list.
    for (std::size_t i = 0; i < object.Components().size(); ++i) {
        Component& component = *object.Components()[i];
        const auto* type = TypeRegistry::TypeOf(component);
        // Lacking the method is no error; having it with another argument kind is, and gets logged
        // below.
        if (type == nullptr || type->FindMethod(method) == nullptr || component.IsDestroyPending()) {
            continue;
        }
        std::string error;
        if (InvokeMethod(component, method, argument, &error)) {
            // Also reached when the method threw a std::exception, since InvokeMethod logs that
            // itself and still returns true.
            any = true;
        } else {
            Log::Error("SendMessage to '{}': {}", object.Name(), error);
        }
    }
    return any;
}

} // namespace

bool GameObject::SendMessage(std::string_view method)
{
    return Send(*this, method, std::monostate{});
}

bool GameObject::SendMessage(std::string_view method, const std::string& argument)
{
    return Send(*this, method, argument);
}

bool GameObject::SendMessage(std::string_view method, float argument)
{
    return Send(*this, method, argument);
}

bool GameObject::SendMessage(std::string_view method, int argument)
{
    return Send(*this, method, argument);
}

void Transform::Fields(FieldVisitor& visitor)
{
    visitor("position", _localPosition);
    VisitRotationAndScale(visitor);
}

void Transform::VisitRotationAndScale(FieldVisitor& visitor)
{
    visitor("rotation", _localRotation);
    // A document may give a quaternion of any length, so it is brought back to unit length: w = 2
    // with x, y and z at 0 becomes w = 1.
    _localRotation = glm::normalize(_localRotation);
    visitor("scale", _localScale);
    // A visitor may have written any of the values: the caches cannot tell.
    Changed();
}

void RectTransform::Fields(FieldVisitor& visitor)
{
    visitor("anchorMin", _anchorMin);
    visitor("anchorMax", _anchorMax);
    visitor("pivot", _pivot);
    visitor("anchoredPosition", _anchoredPosition);
    visitor("sizeDelta", _sizeDelta);
    // Of the local position only z is a field here; x and y are not visited.
    visitor("z", _localPosition.z);
    VisitRotationAndScale(visitor);
}

} // namespace Engine::Scene
