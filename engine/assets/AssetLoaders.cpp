/*
 * Turns the content behind an address into a typed object, with one loader per C++ type kept in a
 * process-wide store. A lookup by type tries the registered loaders first, then those built
 * earlier for record types, and last builds one from the type registry's description of the
 * record. JSON-based loaders gather their errors into one AssetLoadException, so a failed load
 * ends in a single message. One mutex guards both maps while loaders are added or looked up; the
 * load functions themselves run later, outside it.
 */
#include "engine/assets/AssetLoaders.h"

#include "engine/assets/AssetLoadException.h"
#include "engine/assets/AssetTypes.h"
#include "engine/assets/Template.h"
#include "engine/serialize/JsonReader.h"
#include "engine/serialize/ObjectTree.h"
#include "engine/serialize/TypeRegistry.h"

#include <fmt/format.h>

#include <map>
#include <mutex>

namespace Engine::Assets {

using nlohmann::json;

namespace {

// Puts a newline between messages and none at the end: "a" and "b" give two lines, an empty list
// gives an empty string.
std::string JoinErrors(const std::vector<std::string>& errors)
{
    std::string message;
    for (const auto& error : errors) {
        if (!message.empty()) {
            message += '\n';
        }
        message += error;
    }
    return message;
}

json ParseJson(const AssetSource& source)
{
    // Read outside the try, so only a syntax error is reworded; a failure to read passes on as it
    // was raised.
    const std::string text = source.ReadText();
    try {
        return json::parse(text);
    } catch (const json::parse_error& error) {
        throw AssetLoadException(fmt::format("{}: malformed JSON: {}", source.Describe(), error.what()));
    }
}

std::shared_ptr<void> LoadTemplate(const AssetSource& source)
{
    Engine::Serialize::BuildOptions options;
    options.File = source.Describe();
    options.AsTemplate = true;
    auto built = Engine::Serialize::ObjectTree::BuildTemplate(ParseJson(source), options);
    // The builder hands back its errors as a list instead of throwing, so they become one
    // exception here.
    if (!built.Ok()) {
        throw AssetLoadException(JoinErrors(built.Errors));
    }
    return std::make_shared<Template>(source.Address, std::move(built.TemplateObjects));
}

std::shared_ptr<void> LoadScene(const AssetSource& source)
{
    auto document = ParseJson(source);
    // Built once as template objects to prove every type, field and reference before activation.
    Engine::Serialize::BuildOptions options;
    options.File = source.Describe();
    options.AsTemplate = true;
    // The trial objects go away when this function returns; the asset keeps only the JSON
    // document.
    auto built = Engine::Serialize::ObjectTree::BuildScene(document, options);
    if (!built.Ok()) {
        throw AssetLoadException(JoinErrors(built.Errors));
    }
    auto scene = std::make_shared<SceneAsset>();
    const auto slash = source.Address.rfind('/');
    // Without a "name" field the last address segment serves: "Scenes/Main" has its slash at 6, so
    // the name is "Main". An address without a slash is used whole. The name is read before the
    // document is moved away below.
    scene->Name = document.value("name", slash == std::string::npos ? source.Address : source.Address.substr(slash + 1));
    scene->Document = std::move(document);
    return scene;
}

// Registered loaders and the record loaders built on demand stay apart, so a registered one takes
// precedence and All can list the first kind alone.
struct Store {
    std::mutex mutex;
    std::map<std::type_index, std::unique_ptr<LoaderInfo>> loaders;
    std::map<std::type_index, std::unique_ptr<LoaderInfo>> recordLoaders;
    Store();
};

Store& S()
{
    // Created on first use, so a registration made during static initialisation already finds the
    // built-in loaders in place.
    static Store store;
    return store;
}

Store::Store()
{
    {
        // Writes to the map directly: AssetLoaders::Add would call S() while its static is still
        // being constructed, which C++ does not allow.
        auto add = [this](LoaderInfo info) {
            const auto type = info.Type;
            loaders[type] = std::make_unique<LoaderInfo>(std::move(info));
        };
        // Extension order decides between files that share a name: with Levels.txt and Levels.json
        // present, "Data/Levels" gives the .txt as a TextAsset but the .json as a JsonAsset.
        add(LoaderInfo{"TextAsset", typeid(TextAsset), {".txt", ".json", ".csv", ".xml"}, [](const AssetSource& source) {
                           return std::static_pointer_cast<void>(std::make_shared<TextAsset>(TextAsset{source.ReadText()}));
                       }});
        add(LoaderInfo{"BinaryAsset", typeid(BinaryAsset), {".bytes", ".txt", ".bin"}, [](const AssetSource& source) {
                           return std::static_pointer_cast<void>(std::make_shared<BinaryAsset>(BinaryAsset{source.ReadBytes()}));
                       }});
        add(LoaderInfo{"JsonAsset", typeid(JsonAsset), {".json"}, [](const AssetSource& source) {
                           return std::static_pointer_cast<void>(std::make_shared<JsonAsset>(JsonAsset{ParseJson(source)}));
                       }});
        add(LoaderInfo{"Template", typeid(Template), {".json"}, LoadTemplate});
        add(LoaderInfo{"SceneAsset", typeid(SceneAsset), {".json"}, LoadScene});
    }
}

} // namespace

void AssetLoaders::Add(LoaderInfo info)
{
    Store& store = S();
    std::lock_guard lock(store.mutex);
    const auto type = info.Type;
    // Replaces an earlier loader of the same type, built-in ones included. A pointer that Find
    // gave out for the old one ends here, so replace loaders before anything loads with them.
    store.loaders[type] = std::make_unique<LoaderInfo>(std::move(info));
}

const LoaderInfo* AssetLoaders::Find(std::type_index type)
{
    Store& store = S();
    std::lock_guard lock(store.mutex);
    if (auto it = store.loaders.find(type); it != store.loaders.end()) {
        return it->second.get();
    }
    if (auto it = store.recordLoaders.find(type); it != store.recordLoaders.end()) {
        return it->second.get();
    }
    // A miss is not remembered, so a type registered later is still found. The lambda below keeps
    // this pointer, so the record has to outlive the loader.
    const auto* record = Engine::Serialize::TypeRegistry::FindRecord(type);
    if (record == nullptr) {
        return nullptr;
    }
    // A JSON document of the record's fields; an optional "$type" must name the record.
    auto loader = std::make_unique<LoaderInfo>(LoaderInfo{
        record->Name, type, {".json"}, [record](const AssetSource& source) -> std::shared_ptr<void> {
            const json document = ParseJson(source);
            if (document.is_object() && document.contains("$type") && document["$type"] != record->Name) {
                throw AssetLoadException(fmt::format("{}: /$type: the document holds {}, not {}", source.Describe(),
                                                     document["$type"].dump(), record->Name));
            }
            auto value = record->Create();
            std::vector<std::string> errors;
            Engine::Serialize::JsonReader reader(source.Describe(), errors);
            reader.ReadObject(document, "", [&](Engine::Serialize::FieldVisitor& v) { record->Visit(value.get(), v); },
                              {"$type"});
            // The reader adds to the list through its reference. Any error discards the value, so
            // a partly filled record never reaches the cache.
            if (!errors.empty()) {
                throw AssetLoadException(JoinErrors(errors));
            }
            return value;
        }});
    // Taken before the move below empties the unique_ptr; later calls return this same loader from
    // the map.
    auto* result = loader.get();
    store.recordLoaders[type] = std::move(loader);
    return result;
}

std::vector<const LoaderInfo*> AssetLoaders::All()
{
    Store& store = S();
    std::lock_guard lock(store.mutex);
    std::vector<const LoaderInfo*> result;
    // Follows type_index order, which is not alphabetical and may differ between builds. Record
    // loaders are left out.
    for (const auto& [type, loader] : store.loaders) {
        result.push_back(loader.get());
    }
    return result;
}

} // namespace Engine::Assets
