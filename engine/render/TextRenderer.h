#pragma once

#include "engine/render/Texture.h"
#include "engine/render/UiDrawList.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <map>
#include <tuple>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace Engine::Render {

// Text to textures with SDL2_ttf and the system's DejaVu fonts. A string is rendered once, white, and its
// texture is cached by text, size, weight, alignment and wrap width; the UI colours it when drawing.
// Entries unused for a while are dropped. Needs no window, so it also measures text headless.
// DejaVu has no Devanagari: a string holding Devanagari letters is drawn with Lohit Devanagari
// (fonts-lohit-deva) and shaped by HarfBuzz through SDL2_ttf (script "Deva"), so conjuncts, the short i
// before its consonant and the reph come out right. Without that font such strings fall back to DejaVu
// (empty boxes) after one warning.
class TextRenderer {
public:
    static constexpr const char* RegularFont = "DejaVuSans.ttf";
    static constexpr const char* BoldFont = "DejaVuSans-Bold.ttf";
    static constexpr const char* DevanagariFont = "Lohit-Devanagari.ttf";
    static constexpr std::int64_t EvictAfterFrames = 600;

    struct Rendered {
        std::shared_ptr<Texture> Picture;  // nullptr for an empty string
        glm::ivec2 Size{0};
    };

    // ORV_FONT_DIR first, then the usual Debian and other font folders.
    static std::vector<std::string> DefaultFontDirectories();
    // The full path of a font file; throws std::runtime_error listing the folders searched when missing.
    [[nodiscard]] static std::string FindFont(const std::string& fileName, const std::vector<std::string>& directories);

    // Finds both fonts now, so a missing package fails at start-up with a clear message.
    explicit TextRenderer(std::vector<std::string> directories = DefaultFontDirectories());
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // wrapWidth > 0 breaks lines to fit it; line breaks in the text always break.
    const Rendered& Render(std::string_view text, int fontSize, bool bold, TextAlign align = TextAlign::Left,
                           int wrapWidth = 0);
    glm::ivec2 Measure(std::string_view text, int fontSize, bool bold, int wrapWidth = 0);
    // Ages the cache by a frame and drops entries unused for EvictAfterFrames frames.
    void EndFrame();
    std::size_t CachedStrings() const { return _cache.size(); }
    // True when the Devanagari font was found.
    bool HasDevanagari() const { return !_devanagariPath.empty(); }
    // Whether a UTF-8 string holds a letter of the Devanagari block (U+0900 to U+097F).
    static bool HasDevanagariText(std::string_view text);

private:
    struct Entry {
        Rendered Value;
        std::int64_t LastUsed = 0;
    };

    std::string _regularPath;
    std::string _boldPath;
    std::string _devanagariPath;
    bool _warnedNoDevanagari = false;
    // (size, bold, Devanagari)
    std::map<std::tuple<int, bool, bool>, TTF_Font*> _fonts;
    std::unordered_map<std::string, Entry> _cache;
    std::string _key;
    std::int64_t _frame = 0;

    TTF_Font* Font(int fontSize, bool bold, bool devanagari = false);
    TTF_Font* FontFor(std::string_view text, int fontSize, bool bold);
};

} // namespace Engine::Render
