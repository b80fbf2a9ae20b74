#include "engine/render/TextRenderer.h"

#include "engine/core/Log.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace Engine::Render {

std::vector<std::string> TextRenderer::DefaultFontDirectories()
{
    std::vector<std::string> directories;
    if (const char* custom = std::getenv("ORV_FONT_DIR"); custom != nullptr && *custom != '\0') {
        directories.emplace_back(custom);
    }
    directories.insert(directories.end(), {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu",
                                           "/usr/share/fonts/truetype/lohit-devanagari",
                                           "/usr/share/fonts/TTF", "/usr/local/share/fonts"});
    return directories;
}

std::string TextRenderer::FindFont(const std::string& fileName, const std::vector<std::string>& directories)
{
    for (const std::string& directory : directories) {
        const std::filesystem::path path = std::filesystem::path(directory) / fileName;
        std::error_code error;
        if (std::filesystem::is_regular_file(path, error)) {
            return path.string();
        }
    }
    std::string searched;
    for (const std::string& directory : directories) {
        searched += (searched.empty() ? "" : ", ") + directory;
    }
    throw std::runtime_error(fmt::format(
        "[Text]: font '{}' not found (searched {}); install the fonts-dejavu-core package or set ORV_FONT_DIR",
        fileName, searched.empty() ? "no folders" : searched));
}

TextRenderer::TextRenderer(std::vector<std::string> directories)
    : _regularPath(FindFont(RegularFont, directories)), _boldPath(FindFont(BoldFont, directories))
{
    try {
        _devanagariPath = FindFont(DevanagariFont, directories);
    } catch (const std::runtime_error&) {
        // Optional: only Hindi texts need it.
    }
    if (TTF_Init() != 0) {
        throw std::runtime_error(fmt::format("[Text]: cannot start SDL_ttf: {}", TTF_GetError()));
    }
}

TextRenderer::~TextRenderer()
{
    for (auto& [key, font] : _fonts) {
        TTF_CloseFont(font);
    }
    TTF_Quit();
}

bool TextRenderer::HasDevanagariText(std::string_view text)
{
    // U+0900..U+097F is E0 A4 80 .. E0 A5 BF in UTF-8.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (static_cast<unsigned char>(text[i]) == 0xE0) {
            const auto next = static_cast<unsigned char>(text[i + 1]);
            if (next == 0xA4 || next == 0xA5) {
                return true;
            }
        }
    }
    return false;
}

TTF_Font* TextRenderer::Font(int fontSize, bool bold, bool devanagari)
{
    fontSize = std::clamp(fontSize, 1, 512);
    devanagari = devanagari && !_devanagariPath.empty();
    const auto key = std::make_tuple(fontSize, bold, devanagari);
    if (const auto it = _fonts.find(key); it != _fonts.end()) {
        return it->second;
    }
    const std::string& path = devanagari ? _devanagariPath : bold ? _boldPath : _regularPath;
    TTF_Font* font = TTF_OpenFont(path.c_str(), fontSize);
    if (font == nullptr) {
        throw std::runtime_error(fmt::format("[Text]: cannot open '{}': {}", path, TTF_GetError()));
    }
    if (devanagari) {
        // The font has one weight; bold is drawn by the rasteriser. Shaping needs the script named.
        if (bold) {
            TTF_SetFontStyle(font, TTF_STYLE_BOLD);
        }
        TTF_SetFontScriptName(font, "Deva");
        TTF_SetFontDirection(font, TTF_DIRECTION_LTR);
    }
    _fonts.emplace(key, font);
    return font;
}

TTF_Font* TextRenderer::FontFor(std::string_view text, int fontSize, bool bold)
{
    const bool devanagari = HasDevanagariText(text);
    if (devanagari && _devanagariPath.empty() && !_warnedNoDevanagari) {
        _warnedNoDevanagari = true;
        Core::Log::Warning("[Text]: no {} (package fonts-lohit-deva); Hindi texts cannot be drawn", DevanagariFont);
    }
    return Font(fontSize, bold, devanagari);
}

const TextRenderer::Rendered& TextRenderer::Render(std::string_view text, int fontSize, bool bold, TextAlign align,
                                                   int wrapWidth)
{
    wrapWidth = std::max(wrapWidth, 0);
    _key.clear();
    fmt::format_to(std::back_inserter(_key), "{}|{}|{}|{}|", fontSize, bold ? 1 : 0, static_cast<int>(align),
                   wrapWidth);
    _key.append(text);
    if (auto it = _cache.find(_key); it != _cache.end()) {
        it->second.LastUsed = _frame;
        return it->second.Value;
    }
    Entry entry;
    entry.LastUsed = _frame;
    if (!text.empty()) {
        TTF_Font* font = FontFor(text, fontSize, bold);
        TTF_SetFontWrappedAlign(font, align == TextAlign::Centre  ? TTF_WRAPPED_ALIGN_CENTER
                                      : align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                  : TTF_WRAPPED_ALIGN_LEFT);
        const std::string owned(text);
        const SDL_Color white{255, 255, 255, 255};
        SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font, owned.c_str(), white,
                                                              static_cast<Uint32>(wrapWidth));
        if (surface == nullptr) {
            throw std::runtime_error(fmt::format("[Text]: cannot render '{}': {}", owned, TTF_GetError()));
        }
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0);
        SDL_FreeSurface(surface);
        if (rgba == nullptr) {
            throw std::runtime_error(fmt::format("[Text]: cannot convert text pixels: {}", SDL_GetError()));
        }
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(rgba->w) * rgba->h * 4);
        SDL_LockSurface(rgba);
        for (int y = 0; y < rgba->h; ++y) {
            const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
            std::copy(row, row + rgba->w * 4, pixels.begin() + static_cast<std::ptrdiff_t>(y) * rgba->w * 4);
        }
        SDL_UnlockSurface(rgba);
        entry.Value.Size = {rgba->w, rgba->h};
        entry.Value.Picture = std::make_shared<Texture>(Image(rgba->w, rgba->h, std::move(pixels)));
        SDL_FreeSurface(rgba);
    }
    return _cache.emplace(_key, std::move(entry)).first->second.Value;
}

glm::ivec2 TextRenderer::Measure(std::string_view text, int fontSize, bool bold, int wrapWidth)
{
    if (wrapWidth <= 0 && text.find('\n') == std::string_view::npos) {
        int width = 0;
        int height = 0;
        const std::string owned(text);
        TTF_SizeUTF8(FontFor(text, fontSize, bold), owned.c_str(), &width, &height);
        return {width, text.empty() ? 0 : height};
    }
    return Render(text, fontSize, bold, TextAlign::Left, wrapWidth).Size;
}

void TextRenderer::EndFrame()
{
    ++_frame;
    if (_frame % 60 != 0) {
        return;
    }
    std::erase_if(_cache, [&](const auto& item) { return _frame - item.second.LastUsed > EvictAfterFrames; });
}

} // namespace Engine::Render
