/*
 * Builds trees of game objects from JSON and writes such trees back. Builder creates objects and
 * components depth first while its reader collects references; Finish then resolves the
 * references, injects services and wakes the roots, in that order, so that waking code finds its
 * fields filled. Problems gather in BuildResult::Errors, and a strict build with errors is thrown
 * away whole. WriteTree goes the other way and encodes a reference as an index path inside the
 * tree or as a number in a table of outside objects.
 */
#include "engine/serialize/ObjectTree.h"

#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneManager.h"
#include "engine/serialize/JsonReader.h"
#include "engine/serialize/JsonWriter.h"
#include "engine/serialize/Services.h"
#include "engine/serialize/TypeRegistry.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

namespace Engine::Serialize {

using Engine::Scene::GameObject;
using Engine::Scene::SceneManager;
using Engine::Scene::Transform;
using Engine::Scene::WeakRef;
using nlohmann::json;

namespace {

// Holds the state of a single build. The options and the result are kept by reference and must
// outlive it. BuildObject is called for each top object first, then Finish once, since references
// can point at objects built later.
class Builder {
public:
    Builder(const BuildOptions& options, BuildResult& result)
        : _options(options), _result(result), _reader(options.File, result.Errors, &_references)
    {
    }

    // Bad members are reported and building goes on with their defaults, so one run can list many
    // errors; only a node that is not an object yields null. `pointer` grows with the recursion,
    // for example "/objects/0/children/2". `isTop` marks the objects that are recorded as roots
    // and, when live, suspended.
    GameObject* BuildObject(const json& node, const std::string& pointer, GameObject* parent, bool isTop)
    {
        if (!node.is_object()) {
            _reader.Error(pointer, "expected an object");
            return nullptr;
        }
        std::string name = "GameObject";
        if (auto it = node.find("name"); it != node.end()) {
            if (it->is_string()) {
                name = it->get<std::string>();
            } else {
                _reader.Error(pointer + "/name", "expected a string");
            }
        }
        bool rect = false;
        if (auto it = node.find("rect"); it != node.end()) {
            if (it->is_boolean()) {
                rect = it->get<bool>();
            } else {
                _reader.Error(pointer + "/rect", "expected a boolean");
            }
        }
        // The transform kind is an argument of creation, so "rect" has to be read before the
        // object exists.
        const auto kind = rect ? GameObject::TransformKind::Rect : GameObject::TransformKind::Plain;

        GameObject* object = nullptr;
        if (_options.AsTemplate) {
            auto owned = SceneManager::CreateTemplateObject(std::move(name), parent, kind);
            // The raw pointer is taken before ownership moves into the result. Template objects of
            // all depths end up in this one list, each parent ahead of its children.
            object = owned.get();
            _result.TemplateObjects.push_back(std::move(owned));
        } else {
            // The parent from the options applies to top objects only; a child arrives here with
            // its own parent.
            Transform* parentTransform = parent != nullptr ? &parent->GetTransform() : (isTop ? _options.Parent : nullptr);
            object = &GameObject::Create(std::move(name), parentTransform, kind);
            if (isTop) {
                // Nothing of the tree wakes before it is complete and injected.
                SceneManager::Suspend(*object);
                // Only an object without a parent is moved to the target scene; one placed under
                // the given parent is left there.
                if (parentTransform == nullptr && _options.TargetScene != nullptr) {
                    SceneManager::MoveToScene(*object, *_options.TargetScene);
                }
            }
        }
        if (isTop) {
            _result.Roots.push_back(object);
        }

        if (auto it = node.find("active"); it != node.end()) {
            if (it->is_boolean()) {
                object->SetActive(it->get<bool>());
            } else {
                _reader.Error(pointer + "/active", "expected a boolean");
            }
        }
        if (auto it = node.find("tag"); it != node.end()) {
            if (it->is_string()) {
                object->SetTag(it->get<std::string>());
            } else {
                _reader.Error(pointer + "/tag", "expected a string");
            }
        }
        if (auto it = node.find("layer"); it != node.end()) {
            // Starting at -1 makes a value that is neither a string nor an integer, such as 2.5 or
            // true, end as "not a layer".
            int layer = -1;
            if (it->is_string()) {
                layer = Engine::Scene::Layers::NameToLayer(it->get<std::string>());
            } else if (it->is_number_integer()) {
                layer = it->get<int>();
            }
            // Tolerance covers names only: a number such as -1 is still an error. The object keeps
            // the layer it was created with.
            if (layer < 0 && it->is_string() && _options.TolerateUnknownTypes) {
                // A layer the game names at start-up: listed apart like the game's types.
                _result.UnknownTypes.push_back(fmt::format("{}: {}/layer: {}", _options.File, pointer, it->get<std::string>()));
            } else if (layer < 0 || layer >= Engine::Scene::Layers::Count) {
                _reader.Error(pointer + "/layer", "not a layer");
            } else {
                object->SetLayer(layer);
            }
        }
        // The transform's fields sit in the same JSON object as the keys handled in this method,
        // so those keys are passed as reserved; otherwise the reader would report them as unknown.
        _reader.ReadObject(node, pointer, [object](FieldVisitor& v) { object->GetTransform().Fields(v); },
                           {"name", "active", "tag", "layer", "rect", "components", "children"});

        if (auto it = node.find("components"); it != node.end()) {
            if (!it->is_array()) {
                _reader.Error(pointer + "/components", "expected an array");
            } else {
                for (std::size_t i = 0; i < it->size(); ++i) {
                    BuildComponent((*it)[i], pointer + "/components/" + std::to_string(i), *object);
                }
            }
        }
        if (auto it = node.find("children"); it != node.end()) {
            if (!it->is_array()) {
                _reader.Error(pointer + "/children", "expected an array");
            } else {
                for (std::size_t i = 0; i < it->size(); ++i) {
                    // A child that fails to build returns null, which is ignored here: its error
                    // is already recorded and its siblings are still built.
                    BuildObject((*it)[i], pointer + "/children/" + std::to_string(i), object, false);
                }
            }
        }
        return object;
    }

    // Adds one component and fills its fields. A node without a usable type adds nothing, and the
    // object's other components are still built.
    void BuildComponent(const json& node, const std::string& pointer, GameObject& object)
    {
        const auto typeIt = node.is_object() ? node.find("type") : node.end();
        if (!node.is_object() || typeIt == node.end() || !typeIt->is_string()) {
            _reader.Error(pointer, "expected a component with a \"type\"");
            return;
        }
        const auto typeName = typeIt->get<std::string>();
        const ComponentType* type = TypeRegistry::FindComponent(typeName);
        if (type == nullptr) {
            if (_options.TolerateUnknownTypes) {
                _result.UnknownTypes.push_back(fmt::format("{}: {}/type: {}", _options.File, pointer, typeName));
                // Remembered so that ResolveReferences can excuse a reference to this object whose
                // component was skipped here.
                _skippedOn.push_back(&object);
            } else {
                _reader.Error(pointer + "/type", fmt::format("unknown component type '{}'", typeName));
            }
            return;
        }
        // A registered type without a Create function can be looked up but not added from a
        // "components" list.
        if (!type->Create) {
            _reader.Error(pointer + "/type", fmt::format("'{}' cannot be added; the object's own fields hold it", typeName));
            return;
        }
        auto& component = object.AddComponent(type->Create());
        if (auto it = node.find("enabled"); it != node.end()) {
            if (it->is_boolean()) {
                component.SetEnabled(it->get<bool>());
            } else {
                _reader.Error(pointer + "/enabled", "expected a boolean");
            }
        }
        _reader.ReadObject(node, pointer, [&component](FieldVisitor& v) { component.Fields(v); }, {"type", "enabled"});
    }

    // Finds an object by path, or returns null. With `sceneRoots` the first segment picks a root
    // by name or by "#index" and the rest is searched from there: "#1/Panel/Icon" starts at the
    // second root and looks for "Panel/Icon". Without it the whole path is relative to the first
    // root.
    GameObject* ResolvePath(const std::string& path, bool sceneRoots) const
    {
        std::string_view rest = path;
        if (_result.Roots.empty()) {
            return nullptr;
        }
        const Transform* start = nullptr;
        if (sceneRoots) {
            const auto slash = rest.find('/');
            const std::string_view first = rest.substr(0, slash);
            // The case without a slash needs its own branch: npos + 1 wraps to 0, and substr would
            // return the whole path again.
            rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
            for (std::size_t i = 0; i < _result.Roots.size(); ++i) {
                const auto* root = _result.Roots[i];
                // The first match in document order wins, so of two roots with the same name only
                // the earlier can be reached by name; "#index" can tell them apart.
                if (root->Name() == first || first == fmt::format("#{}", i)) {
                    start = &root->GetTransform();
                    break;
                }
            }
        } else {
            start = &_result.Roots.front()->GetTransform();
        }
        if (start == nullptr) {
            return nullptr;
        }
        Transform* found = start->Find(rest);
        return found != nullptr ? &found->GetGameObject() : nullptr;
    }

    // Hands each collected reference its target. It runs after the last object is built, so a
    // reference may point forwards, and each failure is recorded without stopping the rest.
    void ResolveReferences(bool sceneRoots)
    {
        for (auto& pending : _references) {
            GameObject* target = nullptr;
            // An index of 0 or more refers to the table of outside objects supplied in the
            // options; a negative one means that Path is used.
            if (pending.External >= 0) {
                if (_options.Externals == nullptr || static_cast<std::size_t>(pending.External) >= _options.Externals->size()) {
                    _result.Errors.push_back(fmt::format("{}: no outside object {}", pending.Location, pending.External));
                    continue;
                }
                target = (*_options.Externals)[static_cast<std::size_t>(pending.External)].Get();
            } else {
                target = ResolvePath(pending.Path, sceneRoots);
                if (target == nullptr) {
                    _result.Errors.push_back(fmt::format("{}: reference '{}' resolves to nothing", pending.Location, pending.Path));
                    continue;
                }
            }
            // A bound call takes the object itself. A field instead has to accept it through Set,
            // and a refusal is an error unless the target had an unknown component skipped, which
            // may be the very one the field wants.
            if (pending.SetCallTarget) {
                pending.SetCallTarget(target);
            } else if (!pending.Field->Set(target) &&
                       std::find(_skippedOn.begin(), _skippedOn.end(), target) == _skippedOn.end()) {
                _result.Errors.push_back(fmt::format("{}: '{}' has no {}", pending.Location, target->Name(),
                                                     pending.Field->TargetTypeName()));
            }
        }
    }

    // Completes the build. In a strict build errors destroy the tree; otherwise they stay in the
    // result beside it.
    void Finish(bool sceneRoots)
    {
        ResolveReferences(sceneRoots);
        if (!_result.Errors.empty() && _options.Strict) {
            Discard();
            return;
        }
        // Templates stop here: their references are set, but they receive no services and are not
        // woken.
        if (_options.AsTemplate) {
            return;
        }
        if (_options.InjectServices) {
            for (auto* root : _result.Roots) {
                for (auto& missing : Services::InjectInto(*root)) {
                    _result.Errors.push_back(fmt::format("{}: {}", _options.File, missing));
                }
            }
        }
        // Checked a second time because injection can add errors of its own, and the tree must go
        // before anything in it wakes.
        if (!_result.Errors.empty() && _options.Strict) {
            Discard();
            return;
        }
        // This loop is kept apart from the waking one so that the callback has seen every root
        // before the first one resumes.
        for (auto* root : _result.Roots) {
            if (_options.BeforeActivate) {
                _options.BeforeActivate(*root);
            }
        }
        // Roots wake in document order; a root's Awake may destroy a later one.
        std::vector<WeakRef<GameObject>> roots(_result.Roots.begin(), _result.Roots.end());
        for (auto& root : roots) {
            // The weak reference gives null for a root destroyed in the meantime, where the plain
            // pointer in Roots would dangle.
            if (auto* object = root.Get()) {
                SceneManager::Resume(*object);
            }
        }
    }

    // Removes what was built and leaves the errors for the caller. Template objects go with their
    // owners in the result, while live ones are destroyed through their roots. Roots is cleared
    // last because the loop reads it, and so that no pointer to a destroyed object is returned.
    void Discard()
    {
        if (_options.AsTemplate) {
            _result.TemplateObjects.clear();
        } else {
            for (auto* root : _result.Roots) {
                GameObject::DestroyImmediate(root);
            }
        }
        _result.Roots.clear();
    }

    JsonReader& Reader() { return _reader; }

private:
    const BuildOptions& _options;
    BuildResult& _result;
    // The reader is given the address of this list and appends to it; being declared before
    // _reader, it exists by the time the reader is constructed.
    std::vector<PendingReference> _references;
    std::vector<const GameObject*> _skippedOn;  // objects whose unknown components were skipped
    JsonReader _reader;
};

// Writes one object and, by recursion, its children, in the form BuildObject reads. Values equal
// to the defaults are left out: an active, untagged object on the default layer with a plain
// transform gets just "name" and its transform's fields, plus components and children if it has
// them.
void WriteObject(const GameObject& root, const GameObject& object, json& out, const JsonWriter::ReferenceEncoder& encode)
{
    out = json::object();
    out["name"] = object.Name();
    if (!object.ActiveSelf()) {
        out["active"] = false;
    }
    if (object.Tag() != "Untagged") {
        out["tag"] = object.Tag();
    }
    if (object.Layer() != Engine::Scene::Layers::Default) {
        // Written as a number, which BuildObject accepts as well as a name.
        out["layer"] = object.Layer();
    }
    if (object.GetRectTransform() != nullptr) {
        out["rect"] = true;
    }
    JsonWriter writer(encode);
    writer.WriteObject(out, [&object](FieldVisitor& v) { object.GetTransform().Fields(v); });
    json components = json::array();
    for (const auto& component : object.Components()) {
        // The transform is among the components but its fields were already written into the
        // object itself, so an entry here would repeat them. Components about to be destroyed are
        // not copied.
        if (component.get() == &object.GetTransform() || component->IsDestroyPending()) {
            continue;
        }
        const ComponentType* type = TypeRegistry::TypeOf(*component);
        // A type that cannot be created again would be missing from the copy, so the whole write
        // is abandoned with an exception instead of giving an incomplete tree.
        if (type == nullptr || !type->Create) {
            throw std::runtime_error(fmt::format("cannot copy '{}': its component {} is not a registered type", object.Name(),
                                                 TypeRegistry::DisplayName(typeid(*component))));
        }
        json entry = json::object();
        entry["type"] = type->Name;
        if (!component->Enabled()) {
            entry["enabled"] = false;
        }
        JsonWriter componentWriter(encode);
        componentWriter.WriteObject(entry, [&component](FieldVisitor& v) { component->Fields(v); });
        components.push_back(std::move(entry));
    }
    if (!components.empty()) {
        out["components"] = std::move(components);
    }
    if (object.GetTransform().ChildCount() > 0) {
        json children = json::array();
        for (auto* child : object.GetTransform().Children()) {
            json childJson;
            WriteObject(root, child->GetGameObject(), childJson, encode);
            children.push_back(std::move(childJson));
        }
        out["children"] = std::move(children);
    }
}

} // namespace

// The document is itself the single top object, so its pointer is empty and its first child is at
// "/children/0". Reference paths are taken relative to that object.
BuildResult ObjectTree::BuildTemplate(const json& document, const BuildOptions& options)
{
    BuildResult result;
    Builder builder(options, result);
    builder.BuildObject(document, "", nullptr, true);
    builder.Finish(false);
    return result;
}

BuildResult ObjectTree::BuildScene(const json& document, const BuildOptions& options)
{
    BuildResult result;
    Builder builder(options, result);
    if (!document.is_object()) {
        builder.Reader().Error("", "expected a scene object with \"objects\"");
        // Returns without Finish, as no object has been created yet.
        return result;
    }
    // The document does not go through ReadObject, so its unknown keys are looked for here.
    for (const auto& [key, value] : document.items()) {
        if (key != "name" && key != "objects") {
            builder.Reader().Error("/" + key, "unknown field");
        }
    }
    const auto objects = document.find("objects");
    // A missing "objects" is no error and gives a scene without roots.
    if (objects != document.end() && !objects->is_array()) {
        builder.Reader().Error("/objects", "expected an array");
    } else if (objects != document.end()) {
        for (std::size_t i = 0; i < objects->size(); ++i) {
            builder.BuildObject((*objects)[i], "/objects/" + std::to_string(i), nullptr, true);
        }
    }
    // Called once after all roots, so an object in the first root can refer to one in the last;
    // each path starts by naming its root.
    builder.Finish(true);
    return result;
}

// Climbs from the object to the root, collecting sibling indices, then writes them in reverse. The
// third child of the root's second child collects 2, 1 and gives "#1/#2". The root itself gives
// ".", which keeps it distinct from the empty string returned for an object outside the tree.
std::string ObjectTree::RelativePath(const GameObject& root, const GameObject& object)
{
    std::vector<int> indices;
    const Transform* current = &object.GetTransform();
    while (current != nullptr && current != &root.GetTransform()) {
        indices.push_back(current->GetSiblingIndex());
        current = current->Parent();
    }
    if (current == nullptr) {
        return {};
    }
    if (indices.empty()) {
        return ".";
    }
    std::string path;
    for (auto it = indices.rbegin(); it != indices.rend(); ++it) {
        if (!path.empty()) {
            path += '/';
        }
        path += fmt::format("#{}", *it);
    }
    return path;
}

// Writes the tree under `root`. A reference to an object inside it becomes a relative path; one to
// an object outside becomes an index into `externals`, or null when no table is given. To read the
// indices back, a build needs the same table in its options.
json ObjectTree::WriteTree(const GameObject& root, std::vector<WeakRef<GameObject>>* externals)
{
    const JsonWriter::ReferenceEncoder encode = [&root, externals](const GameObject& target) -> json {
        std::string path = RelativePath(root, target);
        if (!path.empty()) {
            return path;
        }
        if (externals == nullptr) {
            return nullptr;
        }
        // Each outside object gets one entry: two fields pointing at the same object both write
        // {"$external": 0} if it was the first added, and the next new object gets 1. Entries
        // already in the table are reused.
        for (std::size_t i = 0; i < externals->size(); ++i) {
            if ((*externals)[i].Get() == &target) {
                return json{{"$external", static_cast<int>(i)}};
            }
        }
        // The cast only serves to store a weak reference; the object is not changed here.
        externals->emplace_back(const_cast<GameObject*>(&target));
        return json{{"$external", static_cast<int>(externals->size() - 1)}};
    };
    json out;
    WriteObject(root, root, out, encode);
    return out;
}

} // namespace Engine::Serialize
