#pragma once

#include "engine/assets/AssetSource.h"

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace Engine::Assets {

struct LoaderInfo {
    std::string TypeName;
    std::type_index Type;
    // Tried in order when an address names no extension.
    std::vector<std::string> Extensions;
    std::function<std::shared_ptr<void>(const AssetSource&)> Load;
};

// One loader per asset type. The engine brings text, bytes, JSON documents, templates, scenes and every
// record type registered with the type registry; the render, audio and animation modules add theirs
// (sprites, audio clips, mixers, meshes, materials, animator controllers) at start-up:
//   AssetLoaders::Register<Engine::Audio::AudioClip>("AudioClip", {".wav", ".ogg"},
//       [](const AssetSource& source) { return std::make_shared<AudioClip>(...); });
// A loader raises (preferably AssetLoadException) to fail; the load then reports the message.
class AssetLoaders {
public:
    template <typename T>
    static void Register(std::string typeName, std::vector<std::string> extensions,
                         std::function<std::shared_ptr<T>(const AssetSource&)> load)
    {
        Add(LoaderInfo{std::move(typeName), typeid(T), std::move(extensions),
                       [load = std::move(load)](const AssetSource& source) -> std::shared_ptr<void> { return load(source); }});
    }
    // The loader of a type: a registered one, else the JSON record loader when the type registry knows
    // the type as a record; null when nothing can load it.
    [[nodiscard]] static const LoaderInfo* Find(std::type_index type);
    template <typename T>
    [[nodiscard]] static const LoaderInfo* Find()
    {
        return Find(std::type_index(typeid(T)));
    }
    static std::vector<const LoaderInfo*> All();

private:
    static void Add(LoaderInfo info);
};

} // namespace Engine::Assets
