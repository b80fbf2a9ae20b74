/*
 * Walks a content folder, sorts its files and checks them one by one, adding problems to a single
 * report instead of stopping at the first. A JSON file is parsed, then sent by its address and
 * keys to the build list, scene, template or record check; other files go to a loader chosen by
 * extension. Built components and records are then visited by a collector that gathers their asset
 * addresses, and those are looked up under the content root. The root is a shared setting,
 * switched for the run and put back at its end.
 */
#include "engine/assets/ContentCheck.h"

#include "engine/assets/AssetLoaders.h"
#include "engine/assets/AssetPaths.h"
#include "engine/assets/AssetSource.h"
#include "engine/assets/AssetTypes.h"
#include "engine/assets/Template.h"
#include "engine/scene/SceneManager.h"
#include "engine/serialize/FieldVisitor.h"
#include "engine/serialize/Instantiate.h"
#include "engine/serialize/JsonReader.h"
#include "engine/serialize/ObjectTree.h"
#include "engine/serialize/TypeRegistry.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>

namespace Engine::Assets {

namespace fs = std::filesystem;
using Engine::Scene::GameObject;
using Engine::Serialize::FieldVisitor;
using nlohmann::json;

namespace {

// Collects every asset address a record holds, through nested records, arrays and kinds.
class AddressCollector final : public FieldVisitor {
public:
    std::vector<std::pair<std::string, std::string>> Found;  // field path, address

    void Value(std::string_view, bool&) override {}
    void Value(std::string_view, std::int32_t&) override {}
    void Value(std::string_view, std::int64_t&) override {}
    void Value(std::string_view, float&) override {}
    void Value(std::string_view, double&) override {}
    void Value(std::string_view, std::string&) override {}
    void Value(std::string_view, glm::vec2&) override {}
    void Value(std::string_view, glm::vec3&) override {}
    void Value(std::string_view, glm::vec4&) override {}
    void Value(std::string_view, glm::quat&) override {}
    void Value(std::string_view, Engine::Scene::Color&) override {}
    void EnumValue(std::string_view, std::int64_t&, const Engine::Serialize::EnumInfo&) override {}
    // Nested values are visited by this same collector, so their addresses land in the one list
    // with the outer names still on the path.
    void Record(std::string_view name, Engine::Serialize::RecordAccess& record) override
    {
        Enter(name);
        record.VisitFields(*this);
        Leave();
    }
    void Array(std::string_view name, Engine::Serialize::ArrayAccess& array) override
    {
        Enter(name);
        for (std::size_t i = 0; i < array.Size(); ++i) {
            // The index becomes a path part: element 2 of "waves" is visited under "/waves/2".
            Enter(std::to_string(i));
            array.VisitElement(i, *this);
            Leave();
        }
        Leave();
    }
    void Polymorphic(std::string_view name, Engine::Serialize::PolymorphicAccess& value) override
    {
        Enter(name);
        value.VisitFields(*this);
        Leave();
    }
    void Reference(std::string_view, Engine::Serialize::ReferenceAccess&) override {}
    void Address(std::string_view name, Engine::Serialize::AssetAddress& address) override
    {
        // An unset address is skipped, so it is neither counted nor reported as lacking content.
        if (!address.Empty()) {
            Enter(name);
            Found.emplace_back(_path, address.Address);
            Leave();
        }
    }
    void Calls(std::string_view, Engine::Serialize::CallList&) override {}
    void Injected(std::string_view, Engine::Serialize::InjectAccess&) override {}

    // Saves the old length even for an empty name, which adds no path part, so that one Leave()
    // undoes one Enter() in either case. With the path at "/a" (length 2), Enter("b") makes "/a/b"
    // and Leave() cuts it back to 2.
    void Enter(std::string_view name)
    {
        _lengths.push_back(_path.size());
        if (!name.empty()) {
            _path += "/";
            _path += name;
        }
    }
    void Leave()
    {
        _path.resize(_lengths.back());
        _lengths.pop_back();
    }

private:
    std::string _path;
    std::vector<std::size_t> _lengths;
};

// Holds the options and the report by reference, so both must outlive it. File() is the entry
// point, and what the checks find is added to the report.
class Checker {
public:
    Checker(const ContentCheckOptions& options, ContentReport& report) : _options(options), _report(report) {}

    void File(const fs::path& file)
    {
        // Counted before parsing, so malformed files are in the total too.
        ++_report.Files;
        const std::string address = AssetPaths::AddressOf(file);
        const AssetSource source{address, file};
        const std::string name = source.Describe();
        if (file.extension() != ".json") {
            OtherFile(source, file.extension().string());
            return;
        }
        json document;
        try {
            document = json::parse(source.ReadText());
        } catch (const std::exception& error) {
            _report.Errors.push_back(fmt::format("{}: malformed JSON: {}", name, error.what()));
            // A document that did not parse has nothing further to check; the run goes on with the
            // next file.
            return;
        }
        // Tested before the "Scenes/" prefix, which this address also matches; in the other order
        // the list would be built as a scene.
        if (address == "Scenes/BuildList") {
            BuildList(name, document);
        } else if (address.starts_with("Scenes/")) {
            Scene(name, document);
        } else if (IsObjectDocument(address, document)) {
            TemplateDocument(address, name, document);
        } else if (document.is_object() && document.contains("$type")) {
            RecordDocument(name, document);
        }
    }

private:
    // Under Templates/ and UI/ an object document counts whatever its keys. Elsewhere a
    // "components" or "children" key marks it, and this is asked before "$type", so a document
    // with both is checked as a template.
    static bool IsObjectDocument(const std::string& address, const json& document)
    {
        if (!document.is_object()) {
            return false;
        }
        return address.starts_with("Templates/") || address.starts_with("UI/") || document.contains("components") ||
               document.contains("children");
    }

    // Unknown types stay in their own list, so tolerated ones do not turn up among the errors.
    void Merge(Engine::Serialize::BuildResult& built)
    {
        _report.Errors.insert(_report.Errors.end(), built.Errors.begin(), built.Errors.end());
        _report.UnknownTypes.insert(_report.UnknownTypes.end(), built.UnknownTypes.begin(), built.UnknownTypes.end());
    }

    // Goes through the object's components, then down its children. The root is passed along
    // unchanged because error messages give the object's path relative to it.
    void CheckAddresses(const std::string& name, const GameObject& root, const GameObject& object)
    {
        for (const auto& component : object.Components()) {
            AddressCollector collector;
            component->Fields(collector);
            for (const auto& [field, target] : collector.Found) {
                // Counts uses, not distinct addresses: two fields naming the same asset add 2.
                ++_report.Addresses;
                if (!AssetPaths::Exists(target)) {
                    const auto where = Engine::Serialize::ObjectTree::RelativePath(root, object);
                    _report.Errors.push_back(fmt::format("{}: object {} {}{}: address '{}' has no content", name, where,
                                                         component->TypeName(), field, target));
                }
            }
        }
        for (auto* child : object.GetTransform().Children()) {
            CheckAddresses(name, root, child->GetGameObject());
        }
    }

    Engine::Serialize::BuildOptions Options(const std::string& name) const
    {
        Engine::Serialize::BuildOptions options;
        options.File = name;
        // Scenes are built as template objects here too, the same way a scene load checks its
        // document before activation.
        options.AsTemplate = true;
        options.TolerateUnknownTypes = _options.TolerateUnknownTypes;
        return options;
    }

    void Scene(const std::string& name, const json& document)
    {
        ++_report.Scenes;
        auto built = Engine::Serialize::ObjectTree::BuildScene(document, Options(name));
        Merge(built);
        // Runs even when the build reported errors, so one pass can list build errors and missing
        // addresses together.
        for (auto* root : built.Roots) {
            CheckAddresses(name, *root, *root);
        }
    }

    void TemplateDocument(const std::string& address, const std::string& name, const json& document)
    {
        ++_report.Templates;
        auto built = Engine::Serialize::ObjectTree::BuildTemplate(document, Options(name));
        Merge(built);
        // Nothing is copied from a template that built with errors or without a root, and its
        // addresses are not looked up.
        if (!built.Ok() || built.Roots.empty()) {
            return;
        }
        CheckAddresses(name, *built.Roots.front(), *built.Roots.front());
        // Takes over the built objects, so from here on the template is reached through
        // loaded.Root() and no longer through the build result.
        Template loaded(address, std::move(built.TemplateObjects));
        // Copied under an inactive holder and without services: the copy is made and its references
        // remapped, but no game logic of the template runs.
        auto& holder = GameObject::Create("[Content check]");
        holder.SetActive(false);
        try {
            auto& copy = Engine::Serialize::InstantiateUninjected(loaded.Root(), &holder.GetTransform());
            // Compares the number of direct children only: a root with 3 children must give a copy
            // with 3.
            if (copy.GetTransform().ChildCount() != loaded.Root().GetTransform().ChildCount()) {
                _report.Errors.push_back(fmt::format("{}: the copy differs from the template", name));
            }
        } catch (const std::exception& error) {
            _report.Errors.push_back(fmt::format("{}: cannot be instantiated: {}", name, error.what()));
        }
        // Placed after the catch, so the holder and a copy made under it leave the world whether
        // or not the copying threw.
        GameObject::DestroyImmediate(&holder);
    }

    void RecordDocument(const std::string& name, const json& document)
    {
        // The document is const, so indexing needs the key to be present; File() has tested for it
        // before calling.
        const auto& typeName = document["$type"];
        // A "$type" that is not a string gives null and is handled like a name that is not
        // registered.
        const auto* record = typeName.is_string() ? Engine::Serialize::TypeRegistry::FindRecord(typeName.get<std::string>())
                                                  : nullptr;
        if (record == nullptr) {
            if (_options.TolerateUnknownTypes) {
                _report.UnknownTypes.push_back(fmt::format("{}: /$type: {}", name, typeName.dump()));
            } else {
                _report.Errors.push_back(fmt::format("{}: /$type: unknown record type {}", name, typeName.dump()));
            }
            return;
        }
        // Only records of a known type are counted; the unknown ones have returned above.
        ++_report.Records;
        auto value = record->Create();
        Engine::Serialize::JsonReader reader(name, _report.Errors);
        reader.ReadObject(document, "", [&](FieldVisitor& v) { record->Visit(value.get(), v); }, {"$type"});
        AddressCollector collector;
        // A second visit over the value just filled gathers its addresses, so what is checked is
        // what the record's fields hold, not the raw JSON.
        record->Visit(value.get(), collector);
        for (const auto& [field, target] : collector.Found) {
            ++_report.Addresses;
            if (!AssetPaths::Exists(target)) {
                _report.Errors.push_back(fmt::format("{}: {}: address '{}' has no content", name, field, target));
            }
        }
    }

    // Stricter than the list's own loading, which accepts an empty array: here an empty list is an
    // error.
    void BuildList(const std::string& name, const json& document)
    {
        const auto scenes = document.is_object() ? document.find("scenes") : document.end();
        if (scenes == document.end() || !scenes->is_array() || scenes->empty()) {
            _report.Errors.push_back(fmt::format("{}: /scenes: expected a non-empty list of scene addresses", name));
            return;
        }
        for (std::size_t i = 0; i < scenes->size(); ++i) {
            const auto& entry = (*scenes)[i];
            // Goes on after a bad entry, so each one is reported with its index: ["Scenes/A", 5]
            // gives "/scenes/1: 5 is not a scene". An address passes when a .json file resolves
            // for it; the contents are checked when the walk reaches that file.
            if (!entry.is_string() || !AssetPaths::Resolve(entry.get<std::string>(), {".json"})) {
                _report.Errors.push_back(fmt::format("{}: /scenes/{}: {} is not a scene", name, i, entry.dump()));
            }
        }
    }

    // The first loader listing the extension decides the outcome, and later ones are not tried. A
    // file that no such loader claims only has to be readable.
    void OtherFile(const AssetSource& source, const std::string& extension)
    {
        for (const auto* loader : AssetLoaders::All()) {
            // The text and binary loaders are passed over, since they turn a file into plain text
            // or bytes without proving its format.
            const bool builtIn = loader->Type == std::type_index(typeid(TextAsset)) ||
                                 loader->Type == std::type_index(typeid(BinaryAsset));
            if (builtIn || std::find(loader->Extensions.begin(), loader->Extensions.end(), extension) == loader->Extensions.end()) {
                continue;
            }
            try {
                if (!loader->Load(source)) {
                    _report.Errors.push_back(fmt::format("{}: the {} loader gave nothing", source.Describe(), loader->TypeName));
                }
            } catch (const std::exception& error) {
                _report.Errors.push_back(fmt::format("{}: {}", source.Describe(), error.what()));
            }
            return;
        }
        try {
            // The bytes are thrown away; only a failure to open matters. The exception already
            // names the source, so no prefix is added below.
            source.ReadBytes();
        } catch (const std::exception& error) {
            _report.Errors.push_back(error.what());
        }
    }

    const ContentCheckOptions& _options;
    ContentReport& _report;
};

} // namespace

ContentReport ContentCheck::Run(const ContentCheckOptions& options)
{
    ContentReport report;
    // A copy, because the call below replaces the root that has to be restored at the end.
    const fs::path previousRoot = AssetPaths::Root();
    AssetPaths::SetRoot(options.Root);
    std::vector<fs::path> files;
    std::error_code error;
    // The error-code forms keep a folder that cannot be read from throwing. The walk ends there,
    // the error is reported, and the files found so far are still checked.
    for (auto it = fs::recursive_directory_iterator(options.Root, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        if (it->is_regular_file(error)) {
            files.push_back(it->path());
        }
    }
    if (error) {
        report.Errors.push_back(fmt::format("{}: {}", options.Root.string(), error.message()));
    }
    // Directory iteration has no set order; sorting gives the report the same order from run to
    // run.
    std::sort(files.begin(), files.end());
    Checker checker(options, report);
    for (const auto& file : files) {
        checker.File(file);
    }
    AssetPaths::SetRoot(previousRoot);
    return report;
}

} // namespace Engine::Assets
