#pragma once

#include "engine/render/FontFace.h"
#include "engine/render/Texture.h"
#include "engine/render/UiDrawList.h"

#include <glm/vec2.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace Engine::Render {

// Text to textures with SDL2_ttf, shaped by HarfBuzz. A string is rendered once, white, and its texture is
// cached by text, font, size, weight, alignment and wrap width; the UI colours it when drawing. Entries
// unused for a while are dropped. Needs no window, so it also measures text headless.
//
// Faces: a text names its font by asset address ("Fonts/Thai", a FontFace document); an empty address is
// the default face, DejaVu Sans. A font asset that is missing or malformed, or whose files are not
// installed, is warned about once and drawn with the default face. DejaVu has neither Devanagari nor Thai:
// when the chosen face lacks the first letter a string holds of one of those scripts, the string is drawn
// with that script's own face instead (Lohit Devanagari, fonts-lohit-deva; Loma, fonts-tlwg-loma-ttf) and
// shaped as that script, so conjuncts, the short i before its consonant, the reph and Thai's stacked marks
// come out right. Without that face too the string keeps the chosen one (empty boxes) after one warning.
class TextRenderer {
public:
    static constexpr const char* RegularFont = "DejaVuSans.ttf";
    static constexpr const char* BoldFont = "DejaVuSans-Bold.ttf";
    static constexpr const char* DevanagariFont = "Lohit-Devanagari.ttf";
    static constexpr const char* ThaiFont = "Loma.ttf";
    static constexpr const char* ThaiBoldFont = "Loma-Bold.ttf";
    static constexpr std::int64_t EvictAfterFrames = 600;

    struct Rendered {
        std::shared_ptr<Texture> Picture;  // nullptr for an empty string
        glm::ivec2 Size{0};
    };

    // ORV_FONT_DIR first, then the usual Debian and other font folders.
    static std::vector<std::string> DefaultFontDirectories();
    // The full path of a font file; throws std::runtime_error listing the folders searched when missing.
    [[nodiscard]] static std::string FindFont(const std::string& fileName, const std::vector<std::string>& directories,
                                              const std::string& package = "fonts-dejavu-core");

    // Reads a font asset's document by address (nullopt when there is none). The default reads
    // assets/<address>.json under the content root.
    using FontAssetReader = std::function<std::optional<std::string>(std::string_view address)>;
    [[nodiscard]] static std::optional<std::string> ReadFontAsset(std::string_view address);

    // Finds the default face now, so a missing package fails at start-up with a clear message.
    explicit TextRenderer(std::vector<std::string> directories = DefaultFontDirectories(),
                          FontAssetReader readFontAsset = &ReadFontAsset);
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // wrapWidth > 0 breaks lines to fit it; line breaks in the text always break. `font` is a font asset
    // address, empty for the default face.
    const Rendered& Render(std::string_view text, int fontSize, bool bold, TextAlign align = TextAlign::Left,
                           int wrapWidth = 0, std::string_view font = {});
    glm::ivec2 Measure(std::string_view text, int fontSize, bool bold, int wrapWidth = 0, std::string_view font = {});
    // Ages the cache by a frame and drops entries unused for EvictAfterFrames frames.
    void EndFrame();
    std::size_t CachedStrings() const { return _cache.size(); }

    // How many code points of `text` (white space aside) have no glyph in the face that draws it: the face
    // of `font`, switched by script as Render does when `byScript`, else that face alone.
    [[nodiscard]] std::size_t MissingGlyphs(std::string_view text, std::string_view font = {}, bool byScript = true);
    // True when a font asset's face is installed (its files were found).
    [[nodiscard]] bool HasFace(std::string_view font);
    // True when the script faces were found.
    bool HasDevanagari() const;
    bool HasThai() const;
    // Whether a UTF-8 string holds a letter of the Devanagari block (U+0900 to U+097F).
    static bool HasDevanagariText(std::string_view text);

private:
    struct Face {
        std::string Name;  // the font asset's address, or the built-in face's file
        FontFace Definition;
        std::string RegularPath;  // empty: not installed
        std::string BoldPath;     // empty: the regular file, emboldened
    };
    struct Entry {
        Rendered Value;
        std::int64_t LastUsed = 0;
    };

    std::vector<std::string> _directories;
    FontAssetReader _readFontAsset;
    // 0: the default face; then the script faces (ScriptFaces order); then the font assets asked for.
    std::vector<Face> _faces;
    std::map<std::string, std::size_t, std::less<>> _byAddress;
    std::vector<bool> _warnedScript;
    // (face, size, bold)
    std::map<std::tuple<std::size_t, int, bool>, TTF_Font*> _fonts;
    std::unordered_map<std::string, Entry> _cache;
    std::string _key;
    std::int64_t _frame = 0;

    std::size_t AddFace(std::string name, FontFace definition);
    std::size_t FaceOf(std::string_view font);
    std::size_t FaceFor(std::string_view text, std::string_view font, bool byScript = true);
    bool Provides(std::size_t face, char32_t codePoint);
    TTF_Font* Font(std::size_t face, int fontSize, bool bold);
};

} // namespace Engine::Render
