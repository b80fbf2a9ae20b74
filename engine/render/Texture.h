#pragma once

#include "engine/render/Image.h"
#include "engine/render/ResourceId.h"

#include <cstdint>
#include <string>

namespace Engine::Render {

// A picture the renderer samples: the pixels of a sprite (uploaded on first use and after each change)
// or a render target that a camera draws into (the minimap), sized in pixels.
class Texture {
public:
    enum class Filter { Linear, Nearest };

    explicit Texture(Image image, Filter filter = Filter::Linear);
    static Texture RenderTarget(int width, int height);
    // Reads a sprite's PNG; throws std::runtime_error naming the file.
    static Texture FromFile(const std::string& path);

    std::uint64_t Id() const { return _id.Value(); }
    std::uint64_t Version() const { return _version; }
    int Width() const { return _width; }
    int Height() const { return _height; }
    [[nodiscard]] bool IsRenderTarget() const { return _renderTarget; }
    Filter Filtering() const { return _filter; }
    bool Repeat = false;

    const Image& Pixels() const { return _image; }
    void SetPixels(Image image);
    // Render targets only; the next frame reallocates.
    void Resize(int width, int height);

private:
    ResourceId _id;
    Image _image;
    int _width = 0;
    int _height = 0;
    bool _renderTarget = false;
    Filter _filter = Filter::Linear;
    std::uint64_t _version = 1;
};

} // namespace Engine::Render
