#pragma once

#include "engine/scene/GameObject.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine::Assets {

// A loaded object template: a tree of template objects (outside every scene, never called back) that
// Instantiate copies into the world.
class Template {
public:
    Template(std::string address, std::vector<std::unique_ptr<Engine::Scene::GameObject>> objects);
    ~Template();
    Template(const Template&) = delete;
    Template& operator=(const Template&) = delete;

    const std::string& Address() const { return _address; }
    Engine::Scene::GameObject& Root() const { return *_objects.front(); }
    template <typename T>
    [[nodiscard]] T* GetComponent() const
    {
        return Root().GetComponent<T>();
    }

    Engine::Scene::GameObject& Instantiate(Engine::Scene::Transform* parent = nullptr, bool worldPositionStays = false) const;
    Engine::Scene::GameObject& Instantiate(const glm::vec3& position, const glm::quat& rotation,
                                           Engine::Scene::Transform* parent = nullptr) const;

private:
    std::string _address;
    std::vector<std::unique_ptr<Engine::Scene::GameObject>> _objects;  // root first
};

} // namespace Engine::Assets
