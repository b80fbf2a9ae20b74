// orv-road-mesh: builds the road section meshes of a level scene and writes them where the scene loads them.
// Every object of the scene with a "PathSectionCreator" component is a road section: its spline (anchors in
// the object's local space, placed by the object's transform and its parents') is sampled into its vertex path
// in world space and the road section strip is built from it, once for each of the three holders the creator
// names (top, bottom, minimap). Each holder's MeshRenderer "Mesh" address says where its mesh goes:
// <assets>/<address>.json. A holder without a renderer or address is reported and skipped.
#include "engine/render/Mesh.h"
#include "engine/render/RoadMeshBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/serialize/JsonReader.h"
#include "engine/spline/SplineTool.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// One creator component, held until the whole scene has been walked. Creator is a copy of the
// component's JSON, while Object only points at the scene object made for it. Name is that
// object's path, used to tell sections apart in error messages.
struct Section {
    std::string Name;
    json Creator;
    Engine::Scene::GameObject* Object = nullptr;
};

// State carried through the recursion and then used by main. Objects points into the parsed
// document, so that document has to outlive the walk and stay unmodified. Problems that need not
// end the run collect in Errors and are printed at the end.
struct Walk {
    std::string File;
    std::vector<std::string> Errors;
    std::vector<Section> Sections;
    // Every object by its path from the scene roots ("Root/Child").
    std::vector<std::pair<std::string, const json*>> Objects;
};

// Transform fields sit directly in the object's node, beside its name, components and children,
// which is why unknown keys have to be ignored here.
void ReadTransform(Walk& walk, const json& node, const std::string& pointer, Engine::Scene::GameObject& object)
{
    Engine::Serialize::JsonReader reader(walk.File, walk.Errors);
    reader.IgnoreUnknownKeys();
    reader.ReadObject(node, pointer, [&object](Engine::Serialize::FieldVisitor& v) { object.GetTransform().Fields(v); });
}

// Creates the object, reads its transform, then recurses depth first, so a parent exists before
// its children are attached to it. Two names for the position grow together: path is built from
// object names ("Root/Child") for holder lookup, pointer from indices ("/objects/0/children/1")
// for the reader.
void WalkObject(Walk& walk, const json& node, const std::string& pointer, const std::string& path,
                Engine::Scene::Transform* parent)
{
    const std::string name = node.value("name", std::string("GameObject"));
    const std::string objectPath = path.empty() ? name : path + "/" + name;
    auto& object = Engine::Scene::GameObject::Create(name, parent);
    ReadTransform(walk, node, pointer, object);
    walk.Objects.emplace_back(objectPath, &node);
    if (auto it = node.find("components"); it != node.end() && it->is_array()) {
        for (const auto& component : *it) {
            if (component.value("type", std::string()) == "PathSectionCreator") {
                // An object with two creator components yields two sections that share the same
                // Object.
                walk.Sections.push_back(Section{objectPath, component, &object});
            }
        }
    }
    if (auto it = node.find("children"); it != node.end() && it->is_array()) {
        for (std::size_t i = 0; i < it->size(); ++i) {
            WalkObject(walk, (*it)[i], pointer + "/children/" + std::to_string(i), objectPath, &object.GetTransform());
        }
    }
}

// Paths must match exactly. Siblings may share a name and therefore a path; the first one in walk
// order wins then.
const json* FindObject(const Walk& walk, const std::string& path)
{
    for (const auto& [objectPath, node] : walk.Objects) {
        if (objectPath == path) {
            return node;
        }
    }
    return nullptr;
}

// The first MeshRenderer decides: if it has no "Mesh" value the result is empty, even when a later
// renderer has one. Empty is also the result for a holder without a renderer, so the caller needs
// one check only.
std::string MeshAddress(const json& holder)
{
    if (auto it = holder.find("components"); it != holder.end() && it->is_array()) {
        for (const auto& component : *it) {
            if (component.value("type", std::string()) == "MeshRenderer") {
                return component.value("Mesh", std::string());
            }
        }
    }
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    CLI::App cli{"orv-road-mesh: the road section meshes of a level scene"};
    std::string sceneFile;
    std::string assets = "assets";
    cli.add_option("--scene", sceneFile, "The level scene (JSON)")->required();
    cli.add_option("--assets", assets, "The assets folder that mesh addresses are relative to");
    // The macro returns from main itself when the arguments are wrong or help is asked for.
    CLI11_PARSE(cli, argc, argv);
    try {
        std::ifstream in(sceneFile);
        if (!in) {
            throw std::runtime_error(fmt::format("{}: file not found", sceneFile));
        }
        json document;
        try {
            in >> document;
        } catch (const json::parse_error& error) {
            // Rethrown because the parser's own message does not say which file was being read.
            throw std::runtime_error(fmt::format("{}: {}", sceneFile, error.what()));
        }
        Walk walk{sceneFile, {}, {}, {}};
        const auto objects = document.find("objects");
        if (objects == document.end() || !objects->is_array()) {
            throw std::runtime_error(fmt::format("{}: expected {{\"objects\": [...]}}", sceneFile));
        }
        // The walk finishes before a section is built, because a creator may name a holder that
        // comes later in the scene than itself.
        for (std::size_t i = 0; i < objects->size(); ++i) {
            WalkObject(walk, (*objects)[i], "/objects/" + std::to_string(i), "", nullptr);
        }
        int written = 0;
        for (auto& section : walk.Sections) {
            auto& spline = section.Object->AddComponent<Engine::Spline::SplineTool>();
            Engine::Serialize::JsonReader reader(sceneFile, walk.Errors);
            reader.IgnoreUnknownKeys();
            reader.ReadObject(section.Creator, section.Name, [&spline](Engine::Serialize::FieldVisitor& v) { spline.Fields(v); });
            spline.RebuildVertices();
            // A strip needs at least one segment, so a shorter path is reported and all three
            // holders of this section are skipped.
            if (spline.Vertices().NumPoints() < 2) {
                walk.Errors.push_back(fmt::format("{}: the spline has fewer than two points", section.Name));
                continue;
            }
            const float width = section.Creator.value("_roadWidth", 0.4f);
            // Built once per section; the three files differ only in the Name set before each
            // write.
            Engine::Render::Mesh mesh;
            Engine::Render::RoadMeshBuilder::CreateRoadMesh(spline.Vertices(), width, mesh);
            for (const char* field : {"topMeshHolder", "bottomMeshHolder", "minimapMeshHolder"}) {
                const std::string holderPath = section.Creator.value(field, std::string());
                // An empty path skips the lookup and a failed lookup gives null; both become an
                // empty address and end in the same report below.
                const json* holder = holderPath.empty() ? nullptr : FindObject(walk, holderPath);
                const std::string address = holder != nullptr ? MeshAddress(*holder) : std::string();
                if (address.empty()) {
                    walk.Errors.push_back(fmt::format("{}: {} '{}' has no MeshRenderer with a Mesh address", section.Name,
                                                      field, holderPath));
                    continue;
                }
                mesh.Name = address;
                // The extension is appended to the text rather than replaced, so an address such
                // as "a.b" becomes "a.b.json".
                const std::filesystem::path out = std::filesystem::path(assets) / (address + ".json");
                std::filesystem::create_directories(out.parent_path());
                std::ofstream file(out);
                // Unlike a missing address, a failed write ends the run; meshes written before it
                // stay on disk.
                if (!(file << mesh.ToJson() << '\n')) {
                    throw std::runtime_error(fmt::format("{}: cannot write", out.string()));
                }
                ++written;
            }
        }
        for (const auto& error : walk.Errors) {
            std::cerr << "orv-road-mesh: " << error << '\n';
        }
        std::cout << "orv-road-mesh: " << written << " meshes of " << walk.Sections.size() << " road sections\n";
        // One collected error is enough for exit code 1, even though the other meshes have been
        // written.
        return walk.Errors.empty() ? 0 : 1;
    } catch (const std::exception& error) {
        std::cerr << "orv-road-mesh: " << error.what() << '\n';
        return 1;
    }
}
