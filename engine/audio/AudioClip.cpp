#include "engine/audio/AudioClip.h"

#include <fmt/format.h>

#include <algorithm>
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

// `head` is the start of the file; chunks beyond it are read through `readAt(offset, length)`.
template <typename ReadAt>
AudioClip ParseWav(const std::string& address, const std::string& path, const std::vector<unsigned char>& head,
                   std::size_t fileSize, ReadAt&& readAt)
{
    int channels = 0;
    int rate = 0;
    int bitsPerSample = 0;
    std::int64_t dataBytes = -1;
    std::size_t at = 12;
    while (at + 8 <= fileSize) {
        // The chunk header and the 16 bytes of a format chunk's body.
        const std::vector<unsigned char> read = at + 24 <= head.size() ? std::vector<unsigned char>() : readAt(at, 24);
        const unsigned char* chunk = read.empty() ? head.data() + at : read.data();
        const std::size_t available = read.empty() ? 24 : read.size();
        if (available < 8) {
            break;
        }
        const std::uint32_t size = ReadU32(chunk + 4);
        const std::size_t body = at + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16 || available < 24) {
                Fail(path, "truncated format chunk");
            }
            const std::uint16_t tag = ReadU16(chunk + 8);
            if (tag != 1 && tag != 3 && tag != 0xFFFE) {
                Fail(path, "only PCM and float WAV are supported");
            }
            channels = ReadU16(chunk + 10);
            rate = static_cast<int>(ReadU32(chunk + 12));
            bitsPerSample = ReadU16(chunk + 22);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // A streamed writer may leave the size open; what is in the file is what plays.
            dataBytes = std::min<std::int64_t>(size, static_cast<std::int64_t>(fileSize - body));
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

// `bytes` is the start of the file, `tail` its end (the last page lies there).
AudioClip ParseOgg(const std::string& address, const std::string& path, const std::vector<unsigned char>& bytes,
                   const std::vector<unsigned char>& tail)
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
    for (std::size_t at = tail.size() >= PageHeader ? tail.size() - PageHeader : 0; tail.size() >= PageHeader; --at) {
        if (std::memcmp(tail.data() + at, "OggS", 4) == 0) {
            granule = ReadI64(tail.data() + at + 6);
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
    // Only the header and, for Ogg, the last page are read: the samples stay on disk until a device
    // decodes them for a first play.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) {
        Fail(path, "file not found");
    }
    const auto size = static_cast<std::size_t>(std::max<std::streamoff>(file.tellg(), 0));
    const auto readAt = [&](std::size_t offset, std::size_t length) {
        std::vector<unsigned char> bytes(std::min(length, size > offset ? size - offset : 0));
        file.clear();
        file.seekg(static_cast<std::streamoff>(offset));
        file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(file.gcount(), 0)));
        return bytes;
    };
    constexpr std::size_t Head = 4096;
    std::vector<unsigned char> head = readAt(0, Head);
    if (head.size() >= 12 && std::memcmp(head.data(), "RIFF", 4) == 0 && std::memcmp(head.data() + 8, "WAVE", 4) == 0) {
        return ParseWav(address, path, head, size, readAt);
    }
    if (head.size() >= 4 && std::memcmp(head.data(), "OggS", 4) == 0) {
        // An Ogg page is at most 65,307 bytes: the last one starts within that much of the end.
        constexpr std::size_t LastPage = 65307 + 27;
        const std::size_t tailStart = size > LastPage ? size - LastPage : 0;
        return ParseOgg(address, path, head, readAt(tailStart, LastPage));
    }
    Fail(path, "neither WAV nor Ogg Vorbis");
}

} // namespace Engine::Audio
