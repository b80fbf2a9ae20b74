/*
 * Keeps a texture's size in step with its pixels and raises its version on changes, so a copy made
 * at an older version can be told stale.
 */
#include "engine/render/Texture.h"

#include <stdexcept>

namespace Engine::Render {

// The size comes from _image, not the moved-from parameter; this relies on _image being declared
// before _width and _height.
Texture::Texture(Image image, Filter filter)
    : _image(std::move(image)), _width(_image.Width()), _height(_image.Height()), _filter(filter)
{
}

Texture Texture::RenderTarget(int width, int height)
{
    if (width <= 0 || height <= 0) {
        throw std::invalid_argument("[Texture]: a render target needs a positive size");
    }
    Texture texture{Image{}};
    texture._renderTarget = true;
    texture._width = width;
    texture._height = height;
    return texture;
}

Texture Texture::FromFile(const std::string& path)
{
    return Texture(Image::Load(path));
}

void Texture::SetPixels(Image image)
{
    if (_renderTarget) {
        throw std::logic_error("[Texture]: a render target has no pixels to set");
    }
    _image = std::move(image);
    _width = _image.Width();
    _height = _image.Height();
    ++_version;
}

void Texture::Resize(int width, int height)
{
    if (!_renderTarget || width <= 0 || height <= 0) {
        throw std::logic_error("[Texture]: only a render target resizes, to a positive size");
    }
    // An unchanged size keeps the version, so calling this every frame with the same numbers does
    // not look like a change.
    if (width != _width || height != _height) {
        _width = width;
        _height = height;
        ++_version;
    }
}

} // namespace Engine::Render
