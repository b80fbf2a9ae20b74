#pragma once

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/WeakRef.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine::Serialize {

// How an object document becomes objects.
struct BuildOptions {
    std::string File;  // named in every error
    // Template objects live outside every scene and receive no callbacks (loaded templates).
    bool AsTemplate = false;
    // World objects: the parent of the built root, or the scene that receives the roots (default: active).
    Engine::Scene::Transform* Parent = nullptr;
    Engine::Scene::Scene* TargetScene = nullptr;
    // With errors, build nothing (default) or keep what could be read.
    bool Strict = true;
    // Objects outside a copied tree that its references point at (written by WriteTree).
    const std::vector<Engine::Scene::WeakRef<Engine::Scene::GameObject>>* Externals = nullptr;
    // Components of types this program did not register, and layers it did not name, are skipped and
    // listed apart instead of being errors (the engine's content check, which runs without the game's
    // types and layer names).
    bool TolerateUnknownTypes = false;
    // World objects get their services; a required one nobody bound is an error (see Services::InjectInto).
    bool InjectServices = true;
    // Runs on each world root after injection and before Awake (placement of a copy).
    std::function<void(Engine::Scene::GameObject&)> BeforeActivate;
};

struct BuildResult {
    std::vector<Engine::Scene::GameObject*> Roots;
    // Owns the objects of a template build (every object of the tree, root first).
    std::vector<std::unique_ptr<Engine::Scene::GameObject>> TemplateObjects;
    std::vector<std::string> Errors;
    std::vector<std::string> UnknownTypes;  // with TolerateUnknownTypes: "file: pointer: type" (or layer)
    bool Ok() const { return Errors.empty(); }
};

// Object documents: a template is one object, a scene {"name": ..., "objects": [...]}. An object is
//   {"name", "active", "tag", "layer" (name or index), "rect" (true: a RectTransform),
//    the transform's fields ("position", "rotation", "scale" or the rect's "anchorMin", ...),
//    "components": [{"type": registered name, "enabled": bool, ...fields}], "children": [...]}.
// References are paths relative to the template root ("." is the root, "Panel/Button", "#2" the third
// child); in a scene the first segment names a root object.
class ObjectTree {
public:
    static BuildResult BuildTemplate(const nlohmann::json& document, const BuildOptions& options);
    static BuildResult BuildScene(const nlohmann::json& document, const BuildOptions& options);

    // Writes the subtree as a template document. References inside it become relative paths; those to
    // objects outside it go into `externals` when given, else are written as null. Throws for a
    // component whose type is not registered.
    static nlohmann::json WriteTree(const Engine::Scene::GameObject& root,
                                    std::vector<Engine::Scene::WeakRef<Engine::Scene::GameObject>>* externals = nullptr);

    // Path of `object` below `root` in "#i" segments ("." for the root itself), or empty when outside.
    static std::string RelativePath(const Engine::Scene::GameObject& root, const Engine::Scene::GameObject& object);
};

} // namespace Engine::Serialize
