/*
 * Copies a template's group, volume and spatial blend into the wrapped engine source once, at
 * construction.
 */
#include "core/services/EngineAudioSource.h"

namespace Orv::Core {

EngineAudioSource::EngineAudioSource(Engine::Audio::AudioEngine& engine, const AudioSourceSettings& settings)
    : _source(engine)
{
    _source.Group = settings.Group;
    _source.Volume = settings.Volume;
    _source.SpatialBlend = settings.SpatialBlend;
}

} // namespace Orv::Core
