#pragma once

#include <cstdint>
#include <string>

namespace Engine::Audio {

enum class AudioClipFormat { Wav, OggVorbis };

// A sound file known by its address. The length comes from the file's own header, so it is the same
// headless and with a real device; the device keeps the decoded samples under `DeviceHandle`.
class AudioClip {
public:
    AudioClip(std::string address, std::string path, AudioClipFormat format, int sampleRate, int channels,
              std::int64_t frames);

    const std::string& Address() const { return _address; }
    const std::string& Path() const { return _path; }
    AudioClipFormat Format() const { return _format; }
    int SampleRate() const { return _sampleRate; }
    int Channels() const { return _channels; }
    std::int64_t Frames() const { return _frames; }
    // Seconds.
    double Length() const;

    int DeviceHandle() const { return _deviceHandle; }
    void SetDeviceHandle(int handle) { _deviceHandle = handle; }

    // Reads the header of a WAV or Ogg Vorbis file; throws std::runtime_error naming the file when it is
    // missing, truncated or of another kind.
    static AudioClip FromFile(const std::string& address, const std::string& path);

private:
    std::string _address;
    std::string _path;
    AudioClipFormat _format;
    int _sampleRate;
    int _channels;
    std::int64_t _frames;
    int _deviceHandle = -1;
};

} // namespace Engine::Audio
