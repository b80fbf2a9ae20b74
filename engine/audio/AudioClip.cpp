#include "engine/audio/AudioClip.h"

#include <fmt/format.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace Engine::Audio {

namespace {

std::uint32_t ReadU32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint16_t ReadU16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::int64_t ReadI64(const unsigned char* p)
{
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i) {
        value = (value << 8) | p[i];
    }
    return static_cast<std::int64_t>(value);
}

[[noreturn]] void Fail(const std::string& path, const char* why)
{
    throw std::runtime_error(fmt::format("[Audio]: cannot read clip '{}': {}", path, why));
}

AudioClip ParseWav(const std::string& address, const std::string& path, const std::vector<unsigned char>& bytes)
{
    int channels = 0;
    int rate = 0;
    int bitsPerSample = 0;
    std::int64_t dataBytes = -1;
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const unsigned char* chunk = bytes.data() + at;
        const std::uint32_t size = ReadU32(chunk + 4);
        const std::size_t body = at + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16 || body + 16 > bytes.size()) {
                Fail(path, "truncated format chunk");
            }
            const std::uint16_t tag = ReadU16(bytes.data() + body);
            if (tag != 1 && tag != 3 && tag != 0xFFFE) {
                Fail(path, "only PCM and float WAV are supported");
            }
            channels = ReadU16(bytes.data() + body + 2);
            rate = static_cast<int>(ReadU32(bytes.data() + body + 4));
            bitsPerSample = ReadU16(bytes.data() + body + 14);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // A streamed writer may leave the size open; what is in the file is what plays.
            dataBytes = std::min<std::int64_t>(size, static_cast<std::int64_t>(bytes.size() - body));
            break;
        }
        at = body + size + (size & 1u);
    }
    if (channels <= 0 || rate <= 0 || bitsPerSample <= 0) {
        Fail(path, "no format chunk");
    }
    if (dataBytes < 0) {
        Fail(path, "no data chunk");
    }
    const std::int64_t frameBytes = static_cast<std::int64_t>(channels) * (bitsPerSample / 8);
    if (frameBytes <= 0) {
        Fail(path, "bad sample size");
    }
    return AudioClip(address, path, AudioClipFormat::Wav, rate, channels, dataBytes / frameBytes);
}

AudioClip ParseOgg(const std::string& address, const std::string& path, const std::vector<unsigned char>& bytes)
{
    // The first page carries the Vorbis identification header; the last page's granule position is the
    // number of sample frames of the stream.
    constexpr std::size_t PageHeader = 27;
    if (bytes.size() < PageHeader + 1) {
        Fail(path, "truncated Ogg page");
    }
    const std::size_t segments = bytes[26];
    const std::size_t packet = PageHeader + segments;
    if (packet + 16 > bytes.size() || bytes[packet] != 1 || std::memcmp(bytes.data() + packet + 1, "vorbis", 6) != 0) {
        Fail(path, "not an Ogg Vorbis stream");
    }
    const int channels = bytes[packet + 11];
    const int rate = static_cast<int>(ReadU32(bytes.data() + packet + 12));
    std::int64_t granule = -1;
    for (std::size_t at = bytes.size() >= PageHeader ? bytes.size() - PageHeader : 0;; --at) {
        if (std::memcmp(bytes.data() + at, "OggS", 4) == 0) {
            granule = ReadI64(bytes.data() + at + 6);
            if (granule >= 0) {
                break;
            }
        }
        if (at == 0) {
            break;
        }
    }
    if (channels <= 0 || rate <= 0 || granule < 0) {
        Fail(path, "no Vorbis length");
    }
    return AudioClip(address, path, AudioClipFormat::OggVorbis, rate, channels, granule);
}

} // namespace

AudioClip::AudioClip(std::string address, std::string path, AudioClipFormat format, int sampleRate, int channels,
                     std::int64_t frames)
    : _address(std::move(address)), _path(std::move(path)), _format(format), _sampleRate(sampleRate),
      _channels(channels), _frames(frames)
{
}

double AudioClip::Length() const
{
    return _sampleRate > 0 ? static_cast<double>(_frames) / _sampleRate : 0.0;
}

AudioClip AudioClip::FromFile(const std::string& address, const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        Fail(path, "file not found");
    }
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 && std::memcmp(bytes.data() + 8, "WAVE", 4) == 0) {
        return ParseWav(address, path, bytes);
    }
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) {
        return ParseOgg(address, path, bytes);
    }
    Fail(path, "neither WAV nor Ogg Vorbis");
}

} // namespace Engine::Audio
