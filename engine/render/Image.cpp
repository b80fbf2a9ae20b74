/*
 * Keeps pixels in one flat byte vector and moves them between memory and image files through stb.
 * The sized constructors establish four bytes per pixel, and At and Set compute byte offsets from
 * that layout. Load ends in the size-checking constructor, while WritePng hands the same bytes to
 * the encoder.
 */
#include "engine/render/Image.h"

#include <fmt/format.h>

#include <stdexcept>

// Private copies of the stb functions: another module of the engine may compile its own.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#endif
#include <stb_image.h>
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace Engine::Render {

Image::Image(int width, int height, std::vector<std::uint8_t> pixels)
    : _width(width), _height(height), _pixels(std::move(pixels))
{
    // Widening first keeps the product out of int arithmetic. A 2 by 3 image must bring exactly 24
    // bytes.
    if (width < 0 || height < 0 || _pixels.size() != static_cast<std::size_t>(width) * height * 4) {
        throw std::invalid_argument("[Image]: pixel count does not match the size");
    }
}

Image::Image(int width, int height, glm::u8vec4 fill) : _width(width), _height(height)
{
    _pixels.resize(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < _pixels.size(); i += 4) {
        _pixels[i] = fill.x;
        _pixels[i + 1] = fill.y;
        _pixels[i + 2] = fill.z;
        _pixels[i + 3] = fill.w;
    }
}

glm::u8vec4 Image::At(int x, int y) const
{
    // Reads outside the image give transparent black, so callers may sample past an edge.
    if (x < 0 || y < 0 || x >= _width || y >= _height) {
        return glm::u8vec4(0);
    }
    // In an image 10 pixels wide, (3, 2) is pixel 23, whose red byte is at 92.
    const std::size_t at = (static_cast<std::size_t>(y) * _width + x) * 4;
    return {_pixels[at], _pixels[at + 1], _pixels[at + 2], _pixels[at + 3]};
}

void Image::Set(int x, int y, glm::u8vec4 colour)
{
    // Writes outside the image are dropped, matching the bounds At uses.
    if (x < 0 || y < 0 || x >= _width || y >= _height) {
        return;
    }
    const std::size_t at = (static_cast<std::size_t>(y) * _width + x) * 4;
    _pixels[at] = colour.x;
    _pixels[at + 1] = colour.y;
    _pixels[at + 2] = colour.z;
    _pixels[at + 3] = colour.w;
}

Image Image::Load(const std::string& path)
{
    int width = 0;
    int height = 0;
    int channels = 0;
    // The final 4 makes stb expand every file to RGBA; `channels` only receives the file's own
    // count.
    stbi_uc* data = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (data == nullptr) {
        throw std::runtime_error(fmt::format("[Image]: cannot read '{}': {}", path, stbi_failure_reason()));
    }
    std::vector<std::uint8_t> pixels(data, data + static_cast<std::size_t>(width) * height * 4);
    stbi_image_free(data);
    return Image(width, height, std::move(pixels));
}

void Image::WritePng(const std::string& path) const
{
    // An image without pixels fails here before stb is called. The last argument is the row stride
    // in bytes.
    if (Empty() || stbi_write_png(path.c_str(), _width, _height, 4, _pixels.data(), _width * 4) == 0) {
        throw std::runtime_error(fmt::format("[Image]: cannot write '{}'", path));
    }
}

} // namespace Engine::Render
