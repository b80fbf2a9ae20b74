/*
 * Simulates playback with a table of voices keyed by id and no sound output. Play adds an entry,
 * the setters edit it, and Stop or Advance removes it, so being in the table is what makes a voice
 * alive. Time moves only through Advance.
 */
#include "engine/audio/NullAudioDevice.h"

#include <cmath>

namespace Engine::Audio {

int NullAudioDevice::LoadClip(const AudioClip& /*clip*/)
{
    // The count before the increment serves as the handle: 0 for the first clip, then 1, 2 and so
    // on.
    return _loadedClips++;
}

VoiceId NullAudioDevice::Play(const AudioClip& clip, const VoiceSettings& settings)
{
    // Ids start at 1, which keeps them apart from NoVoice.
    const VoiceId id = _nextVoice++;
    _voices.emplace(id, Voice{clip.Address(), clip.Length(), 0.0, settings.Gain, settings.Pan, settings.Loop,
                              settings.Streamed, false});
    return id;
}

void NullAudioDevice::SetVoice(VoiceId voice, float gain, float pan)
{
    if (auto it = _voices.find(voice); it != _voices.end()) {
        it->second.Gain = gain;
        it->second.Pan = pan;
    }
}

void NullAudioDevice::Stop(VoiceId voice)
{
    _voices.erase(voice);
}

void NullAudioDevice::Pause(VoiceId voice)
{
    if (auto it = _voices.find(voice); it != _voices.end()) {
        it->second.Paused = true;
    }
}

void NullAudioDevice::Resume(VoiceId voice)
{
    if (auto it = _voices.find(voice); it != _voices.end()) {
        it->second.Paused = false;
    }
}

bool NullAudioDevice::IsAlive(VoiceId voice) const
{
    return _voices.contains(voice);
}

void NullAudioDevice::Advance(double seconds)
{
    for (auto it = _voices.begin(); it != _voices.end();) {
        Voice& voice = it->second;
        if (!voice.Paused) {
            voice.Position += seconds;
            // A loop of length 2 at position 1.5 wraps to 0.5 after one second. A zero length is
            // excluded because fmod by zero gives NaN; such a voice ends in the branch below.
            if (voice.Loop && voice.Length > 0.0) {
                voice.Position = std::fmod(voice.Position, voice.Length);
            } else if (voice.Position >= voice.Length) {
                // erase returns the next entry, so the increment at the end of the loop must be
                // skipped.
                it = _voices.erase(it);
                continue;
            }
        }
        ++it;
    }
}

const NullAudioDevice::Voice* NullAudioDevice::Find(VoiceId voice) const
{
    const auto it = _voices.find(voice);
    // The pointer stays valid until this voice is erased, even when other voices are added.
    return it == _voices.end() ? nullptr : &it->second;
}

float NullAudioDevice::EffectiveGain(VoiceId voice) const
{
    const Voice* found = Find(voice);
    return found == nullptr ? 0.0f : found->Gain;
}

} // namespace Engine::Audio
