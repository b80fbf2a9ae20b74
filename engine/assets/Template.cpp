/*
 * Owns a list of template objects and copies its tree into the world on request; both Instantiate
 * overloads hand the root to the serializer's free function of the same name.
 */
#include "engine/assets/Template.h"

#include "engine/serialize/Instantiate.h"

#include <stdexcept>

namespace Engine::Assets {

Template::Template(std::string address, std::vector<std::unique_ptr<Engine::Scene::GameObject>> objects)
    : _address(std::move(address)), _objects(std::move(objects))
{
    // Root() dereferences the first element, so an empty list is refused here and no Template can
    // exist without a root.
    if (_objects.empty()) {
        throw std::invalid_argument("Template: no objects");
    }
}

Template::~Template()
{
    // Children before parents, the reverse of the build order.
    while (!_objects.empty()) {
        _objects.pop_back();
    }
}

Engine::Scene::GameObject& Template::Instantiate(Engine::Scene::Transform* parent, bool worldPositionStays) const
{
    return Engine::Serialize::Instantiate(Root(), parent, worldPositionStays);
}

Engine::Scene::GameObject& Template::Instantiate(const glm::vec3& position, const glm::quat& rotation,
                                                 Engine::Scene::Transform* parent) const
{
    return Engine::Serialize::Instantiate(Root(), position, rotation, parent);
}

} // namespace Engine::Assets
