#pragma once

#include <glm/vec4.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace Engine::Render {

// RGBA, 8 bits a channel, rows top to bottom.
class Image {
public:
    Image() = default;
    Image(int width, int height, std::vector<std::uint8_t> pixels);
    Image(int width, int height, glm::u8vec4 fill);

    int Width() const { return _width; }
    int Height() const { return _height; }
    bool Empty() const { return _width == 0 || _height == 0; }
    const std::vector<std::uint8_t>& Pixels() const { return _pixels; }
    std::vector<std::uint8_t>& Pixels() { return _pixels; }

    glm::u8vec4 At(int x, int y) const;
    void Set(int x, int y, glm::u8vec4 colour);

    // PNG, JPEG and the other formats stb_image reads; throws std::runtime_error naming the file.
    static Image Load(const std::string& path);
    // Throws std::runtime_error when the file cannot be written.
    void WritePng(const std::string& path) const;

private:
    int _width = 0;
    int _height = 0;
    std::vector<std::uint8_t> _pixels;
};

} // namespace Engine::Render
