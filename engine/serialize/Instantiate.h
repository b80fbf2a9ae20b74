#pragma once

#include "engine/scene/GameObject.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <stdexcept>
#include <vector>

namespace Engine::Serialize {

// Copies of objects and templates. Every stored field is copied; references inside the copied tree point
// into the copy, references outside keep their target. The copy's injected fields are filled, then its
// Awake/OnEnable run (when it is active). Throws std::runtime_error when a component type is unregistered.

// Under `parent` (null: a root of the active scene), keeping the original's local placement, or its world
// placement with `worldPositionStays`. A required service nobody bound stops the copy (the error names it).
Engine::Scene::GameObject& Instantiate(const Engine::Scene::GameObject& original, Engine::Scene::Transform* parent = nullptr,
                                       bool worldPositionStays = false);
// A copy under `parent` whose injected fields stay empty: the content check copies every template without
// the game's services.
Engine::Scene::GameObject& InstantiateUninjected(const Engine::Scene::GameObject& original,
                                                 Engine::Scene::Transform* parent);
// At a world position and rotation, under `parent`.
Engine::Scene::GameObject& Instantiate(const Engine::Scene::GameObject& original, const glm::vec3& position,
                                       const glm::quat& rotation, Engine::Scene::Transform* parent = nullptr);

namespace Detail {
// The component of `copy` that sits where `component` sits in `original`'s tree.
Engine::Scene::Component& Counterpart(const Engine::Scene::GameObject& original, const Engine::Scene::Component& component,
                                      Engine::Scene::GameObject& copy);
} // namespace Detail

// Copies the component's object and returns the copy's matching component.
template <typename T>
    requires std::is_base_of_v<Engine::Scene::Component, T>
T& Instantiate(const T& original, Engine::Scene::Transform* parent = nullptr, bool worldPositionStays = false)
{
    auto& source = original.GetGameObject();
    auto& copy = Instantiate(source, parent, worldPositionStays);
    return static_cast<T&>(Detail::Counterpart(source, original, copy));
}
template <typename T>
    requires std::is_base_of_v<Engine::Scene::Component, T>
T& Instantiate(const T& original, const glm::vec3& position, const glm::quat& rotation,
               Engine::Scene::Transform* parent = nullptr)
{
    auto& source = original.GetGameObject();
    auto& copy = Instantiate(source, position, rotation, parent);
    return static_cast<T&>(Detail::Counterpart(source, original, copy));
}

} // namespace Engine::Serialize
