/*
 * Registers two loaders that turn an asset source into a shared clip or mixer. The clip loader
 * passes on a file path and decodes no samples; the mixer loader passes on the source's text for
 * parsing.
 */
#include "engine/audio/AudioAssetLoaders.h"

#include "engine/assets/AssetLoadException.h"
#include "engine/assets/AssetLoaders.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"

#include <exception>
#include <memory>

namespace Engine::Audio {

void RegisterAudioAssetLoaders()
{
    Assets::AssetLoaders::Register<AudioClip>("AudioClip", {".wav", ".ogg"}, [](const Assets::AssetSource& source) {
        try {
            return std::make_shared<AudioClip>(AudioClip::FromFile(source.Address, source.File.string()));
        } catch (const std::exception& error) {
            // Whatever standard exception the parser threw, the caller gets one type, with the
            // source's description in front of the cause.
            throw Assets::AssetLoadException(source.Describe() + ": " + error.what());
        }
    });
    Assets::AssetLoaders::Register<AudioMixer>("AudioMixer", {".json"}, [](const Assets::AssetSource& source) {
        try {
            return std::make_shared<AudioMixer>(AudioMixer::FromJson(source.ReadText(), source.Describe()));
        } catch (const std::exception& error) {
            throw Assets::AssetLoadException(source.Describe() + ": " + error.what());
        }
    });
}

} // namespace Engine::Audio
