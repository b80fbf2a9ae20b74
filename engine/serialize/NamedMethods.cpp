/*
 * Sends a method name to each active, enabled component of one object and reports whether one of
 * them handled it. The type registry is asked first; INamedMethodTarget is tried only for a
 * component whose registered type lacks the method.
 */
#include "engine/serialize/NamedMethods.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/serialize/TypeRegistry.h"

namespace Engine::Serialize::NamedMethods {

bool Send(Scene::GameObject& object, std::string_view method)
{
    bool handled = false;
    // By index: a method may add components to its own object.
    for (std::size_t i = 0; i < object.Components().size(); ++i) {
        Scene::Component* component = object.Components()[i].get();
        if (component->IsDestroyPending() || !component->IsActiveAndEnabled()) {
            continue;
        }
        // A registered method that fails is logged and does not fall through to
        // INamedMethodTarget.
        if (const auto* type = Serialize::TypeRegistry::TypeOf(*component); type != nullptr && type->FindMethod(method) != nullptr) {
            std::string error;
            if (Serialize::InvokeMethod(*component, method, {}, &error)) {
                handled = true;
            } else {
                Core::Log::Error("[UI]: '{}': {}", object.Name(), error);
            }
        } else if (auto* target = dynamic_cast<INamedMethodTarget*>(component)) {
            // The call stands left of the ||, so it runs even when an earlier component has
            // already handled the method.
            handled = target->InvokeMethod(method) || handled;
        }
    }
    if (!handled) {
        Core::Log::Warning("[UI]: '{}' has no method \"{}\"", object.Name(), method);
    }
    return handled;
}

} // namespace Engine::Serialize::NamedMethods
