/*
 * Copies an object tree by writing it to a document and building a new tree from that document,
 * the same route a stored template takes. The public functions differ in where the copy is placed
 * and whether services are injected, and all of them end in Copy. Placement is passed as a
 * callback because it has to happen before the copy is activated.
 */
#include "engine/serialize/Instantiate.h"

#include "engine/serialize/ObjectTree.h"

#include <fmt/format.h>

namespace Engine::Serialize {

using Engine::Scene::GameObject;
using Engine::Scene::Transform;

namespace {

GameObject& Copy(const GameObject& original, Transform* parent, const std::function<void(GameObject&)>& place,
                 bool injectServices = true)
{
    // Collects the targets that lie outside the copied tree while writing, and hands them back to
    // the build. The list is local, so the build must finish with it before Copy returns.
    std::vector<Engine::Scene::WeakRef<GameObject>> externals;
    const auto document = ObjectTree::WriteTree(original, &externals);
    BuildOptions options;
    // Stands in for a file name in error messages, for example "copy of 'Lamp'".
    options.File = fmt::format("copy of '{}'", original.Name());
    options.Parent = parent;
    options.Externals = &externals;
    options.BeforeActivate = place;
    options.InjectServices = injectServices;
    auto result = ObjectTree::BuildTemplate(document, options);
    if (!result.Ok() || result.Roots.empty()) {
        throw std::runtime_error(result.Errors.empty() ? options.File + ": nothing was built" : result.Errors.front());
    }
    return *result.Roots.front();
}

} // namespace

GameObject& Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays)
{
    // Read before the copy is built. The lambda can hold these by reference because it runs inside
    // Copy, while they are still in scope.
    const glm::vec3 position = original.GetTransform().Position();
    const glm::quat rotation = original.GetTransform().Rotation();
    return Copy(original, parent, [&](GameObject& copy) {
        if (worldPositionStays) {
            copy.GetTransform().SetPosition(position);
            copy.GetTransform().SetRotation(rotation);
        }
    });
}

GameObject& Instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation, Transform* parent)
{
    return Copy(original, parent, [&](GameObject& copy) {
        copy.GetTransform().SetPosition(position);
        copy.GetTransform().SetRotation(rotation);
    });
}

GameObject& InstantiateUninjected(const GameObject& original, Transform* parent)
{
    return Copy(original, parent, [](GameObject&) {}, false);
}

namespace Detail {

Engine::Scene::Component& Counterpart(const GameObject& original, const Engine::Scene::Component& component, GameObject& copy)
{
    // An empty path is treated as an object outside the original's tree.
    const auto path = ObjectTree::RelativePath(original, component.GetGameObject());
    Transform* target = path.empty() ? nullptr : copy.GetTransform().Find(path);
    if (target == nullptr) {
        throw std::runtime_error("Instantiate: the component's object is not in the copied tree");
    }
    const auto& sourceComponents = component.GetGameObject().Components();
    std::size_t index = 0;
    for (const auto& c : sourceComponents) {
        if (c.get() == &component) {
            break;
        }
        // Components waiting for destruction are not counted, as the copy is expected to lack
        // them. With A, B pending and C in the source, C gets index 1 and is matched to the copy's
        // second component.
        if (!c->IsDestroyPending()) {
            ++index;
        }
    }
    const auto& copied = target->GetGameObject().Components();
    if (index >= copied.size()) {
        throw std::runtime_error("Instantiate: the copy lacks the component");
    }
    return *copied[index];
}

} // namespace Detail

} // namespace Engine::Serialize
