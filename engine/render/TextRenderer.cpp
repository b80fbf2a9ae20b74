/*
 * Draws strings into textures and measures them with SDL_ttf, and picks a font face that has the
 * letters. A request goes from a font address to a face index, from there to an open font of one
 * size and weight, and then to a cached picture. Face 0 is the default and the script faces follow
 * it in table order, with faces from font assets appended after them. EndFrame must run once per
 * frame, since the picture cache measures age in those calls.
 */
#include "engine/render/TextRenderer.h"

#include "engine/assets/AssetPaths.h"
#include "engine/core/Log.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace Engine::Render {

namespace {

// The faces a string switches to when the face it names lacks its script's letters.
struct ScriptFace {
    // Both ends of the code point range are included.
    char32_t First;
    char32_t Last;
    const char* Regular;
    // An empty name means there is no bold file, and Font emboldens the regular one instead.
    const char* Bold;
    // Handed to SDL_ttf as the script for shaping.
    const char* Script;
    const char* Package;
    const char* Language;  // for the warning
};
// The order matters: entry i is face FirstScriptFace + i and owns flag i of _warnedScript, and
// HasDevanagari and HasThai count on the first and second places.
constexpr ScriptFace ScriptFaces[] = {
    {0x0900, 0x097F, TextRenderer::DevanagariFont, "", "Deva", "fonts-lohit-deva", "Hindi"},
    {0x0E00, 0x0E7F, TextRenderer::ThaiFont, TextRenderer::ThaiBoldFont, "Thai", "fonts-tlwg-loma-ttf", "Thai"},
};
// The default face takes index 0, so the script faces begin at 1.
constexpr std::size_t FirstScriptFace = 1;

// The next code point of UTF-8 text at `at` (advanced past it); U+FFFD for a malformed sequence.
char32_t NextCodePoint(std::string_view text, std::size_t& at)
{
    // The caller must make sure that `at` is inside the text. At least one byte is consumed per
    // call, so loops over a text always end.
    const auto lead = static_cast<unsigned char>(text[at++]);
    int extra = 0;
    char32_t code = 0;
    if (lead < 0x80) {
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        code = lead & 0x07;
    } else {
        return 0xFFFD;
    }
    for (int i = 0; i < extra; ++i) {
        // The offending byte is not consumed, so decoding resumes with it as a possible new lead
        // byte.
        if (at >= text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) {
            return 0xFFFD;
        }
        // Each following byte adds six bits: E0 B8 81 goes from 0 to 0x38 and then to 0xE01, a
        // Thai letter.
        code = (code << 6) | (static_cast<unsigned char>(text[at++]) & 0x3F);
    }
    return code;
}

// The first code point of `text` in [first, last], or 0.
int LineWidth(TTF_Font* font, std::string_view text)
{
    // SDL_ttf wants a terminated string, which a view does not promise.
    const std::string owned(text);
    int width = 0;
    int height = 0;
    TTF_SizeUTF8(font, owned.c_str(), &width, &height);
    return width;
}

// A result of 0 means no such letter, so the range asked for must not include 0.
char32_t FirstIn(std::string_view text, char32_t first, char32_t last)
{
    for (std::size_t at = 0; at < text.size();) {
        const char32_t code = NextCodePoint(text, at);
        if (code >= first && code <= last) {
            return code;
        }
    }
    return 0;
}

// The first folder holding the file wins. The error code overload makes a folder that cannot be
// read count as a miss instead of throwing.
std::optional<std::string> FindInFolders(const std::string& fileName, const std::vector<std::string>& directories)
{
    for (const std::string& directory : directories) {
        const std::filesystem::path path = std::filesystem::path(directory) / fileName;
        std::error_code error;
        if (std::filesystem::is_regular_file(path, error)) {
            return path.string();
        }
    }
    return std::nullopt;
}

} // namespace

// The folder from the environment goes first, so its files win over the system's; an empty
// variable is ignored.
std::vector<std::string> TextRenderer::DefaultFontDirectories()
{
    std::vector<std::string> directories;
    if (const char* custom = std::getenv("ORV_FONT_DIR"); custom != nullptr && *custom != '\0') {
        directories.emplace_back(custom);
    }
    directories.insert(directories.end(), {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu",
                                           "/usr/share/fonts/truetype/lohit-devanagari",
                                           "/usr/share/fonts/truetype/tlwg", "/usr/share/fonts/TTF",
                                           "/usr/local/share/fonts"});
    return directories;
}

// For fonts the program cannot do without: a miss throws, and the message lists the folders
// searched and the package to install. Optional faces go through AddFace instead.
std::string TextRenderer::FindFont(const std::string& fileName, const std::vector<std::string>& directories,
                                   const std::string& package)
{
    if (auto path = FindInFolders(fileName, directories)) {
        return *path;
    }
    std::string searched;
    for (const std::string& directory : directories) {
        searched += (searched.empty() ? "" : ", ") + directory;
    }
    throw std::runtime_error(fmt::format("[Text]: font '{}' not found (searched {}); install the {} package or set ORV_FONT_DIR",
                                         fileName, searched.empty() ? "no folders" : searched, package));
}

// An address that does not resolve and a file that does not open both give an empty result; FaceOf
// turns that into a warning.
std::optional<std::string> TextRenderer::ReadFontAsset(std::string_view address)
{
    const auto file = Assets::AssetPaths::Resolve(address, {".json"});
    if (!file) {
        return std::nullopt;
    }
    std::ifstream in(*file);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Builds the fixed part of the face list in the order the indices expect, then starts SDL_ttf. The
// default face is required, and a missing file throws before the library is started, so there is
// nothing to shut down at that point.
TextRenderer::TextRenderer(std::vector<std::string> directories, FontAssetReader readFontAsset)
    : _directories(std::move(directories)), _readFontAsset(std::move(readFontAsset))
{
    Face regular;
    regular.Name = RegularFont;
    regular.Definition = {RegularFont, BoldFont, "", "fonts-dejavu-core"};
    regular.RegularPath = FindFont(RegularFont, _directories);
    regular.BoldPath = FindFont(BoldFont, _directories);
    _faces.push_back(std::move(regular));
    for (const ScriptFace& script : ScriptFaces) {
        // Optional: only texts of that script need it.
        AddFace(script.Regular, {script.Regular, script.Bold, script.Script, script.Package});
        _warnedScript.push_back(false);
    }
    if (TTF_Init() != 0) {
        throw std::runtime_error(fmt::format("[Text]: cannot start SDL_ttf: {}", TTF_GetError()));
    }
}

// The open fonts must be closed before TTF_Quit, which shuts down the library they belong to.
TextRenderer::~TextRenderer()
{
    for (auto& [key, font] : _fonts) {
        TTF_CloseFont(font);
    }
    TTF_Quit();
}

// Appends a face even when its file is missing, leaving RegularPath empty as the sign of that. The
// index is thus still taken, which keeps the script faces in step with their table. A bold file is
// looked for only once the regular one is found.
std::size_t TextRenderer::AddFace(std::string name, FontFace definition)
{
    Face face;
    face.Name = std::move(name);
    face.Definition = std::move(definition);
    if (auto path = FindInFolders(face.Definition.Regular, _directories)) {
        face.RegularPath = *path;
        if (!face.Definition.Bold.empty()) {
            face.BoldPath = FindInFolders(face.Definition.Bold, _directories).value_or("");
        }
    }
    _faces.push_back(std::move(face));
    return _faces.size() - 1;
}

// Maps a font address to a face index, reading the asset on first use. Every failure ends at face
// 0: no reader, no asset, bad JSON or a missing font file.
std::size_t TextRenderer::FaceOf(std::string_view font)
{
    if (font.empty()) {
        return 0;
    }
    if (const auto it = _byAddress.find(font); it != _byAddress.end()) {
        return it->second;
    }
    // Looked up once per address: a failure is warned about once and the address keeps the default face.
    std::size_t index = 0;
    try {
        const auto document = _readFontAsset ? _readFontAsset(font) : std::nullopt;
        if (!document) {
            throw std::runtime_error("no such font asset");
        }
        const FontFace definition = FontFace::FromJson(*document, std::string(font));
        index = AddFace(std::string(font), definition);
        // The face just added stays in the list, but the address is pointed at the default, so its
        // empty path is never opened through this lookup.
        if (_faces[index].RegularPath.empty()) {
            Core::Log::Warning("[Text]: font '{}': {} not found (package {}); its texts use the default face", font,
                               definition.Regular, definition.Package.empty() ? "unknown" : definition.Package);
            index = 0;
        }
    } catch (const std::exception& error) {
        Core::Log::Warning("[Text]: font '{}': {}; its texts use the default face", font, error.what());
        index = 0;
    }
    // Failures are stored as well, which is what keeps the warning from repeating each frame.
    _byAddress.emplace(std::string(font), index);
    return index;
}

// Which glyphs a face has does not depend on size, so one size, 16, serves for every question and
// is opened once per face.
bool TextRenderer::Provides(std::size_t face, char32_t codePoint)
{
    return TTF_GlyphIsProvided32(Font(face, 16, false), static_cast<Uint32>(codePoint)) != 0;
}

// Chooses one face for the whole string. For each script in the table it finds the first letter of
// that script and asks whether the named face has it; if not, the script's own face takes over.
// When two scripts need a fallback, the earlier table entry with an installed face wins.
std::size_t TextRenderer::FaceFor(std::string_view text, std::string_view font, bool byScript)
{
    const std::size_t chosen = FaceOf(font);
    if (!byScript) {
        return chosen;
    }
    for (std::size_t i = 0; i < std::size(ScriptFaces); ++i) {
        const ScriptFace& script = ScriptFaces[i];
        const char32_t letter = FirstIn(text, script.First, script.Last);
        if (letter == 0 || Provides(chosen, letter)) {
            continue;
        }
        const std::size_t fallback = FirstScriptFace + i;
        if (!_faces[fallback].RegularPath.empty()) {
            return fallback;
        }
        // The flag limits this to one warning per script. The loop goes on, since a later script
        // may still have a usable face.
        if (!_warnedScript[i]) {
            _warnedScript[i] = true;
            Core::Log::Warning("[Text]: no {} (package {}); {} texts cannot be drawn", script.Regular, script.Package,
                               script.Language);
        }
    }
    return chosen;
}

bool TextRenderer::HasDevanagari() const
{
    return !_faces[FirstScriptFace].RegularPath.empty();
}

bool TextRenderer::HasThai() const
{
    return !_faces[FirstScriptFace + 1].RegularPath.empty();
}

// An address that failed to load maps to 0, the same index as the default face, so a nonzero index
// means the font was really found.
bool TextRenderer::HasFace(std::string_view font)
{
    return font.empty() || FaceOf(font) != 0;
}

bool TextRenderer::HasDevanagariText(std::string_view text)
{
    return FirstIn(text, 0x0900, 0x097F) != 0;
}

// Counts occurrences, not distinct letters, in the face that Render would choose when `byScript`
// is on. Spaces, line breaks and tabs need no glyph and are not counted.
std::size_t TextRenderer::MissingGlyphs(std::string_view text, std::string_view font, bool byScript)
{
    const std::size_t face = FaceFor(text, font, byScript);
    std::size_t missing = 0;
    for (std::size_t at = 0; at < text.size();) {
        const char32_t code = NextCodePoint(text, at);
        if (code != ' ' && code != '\n' && code != '\t' && !Provides(face, code)) {
            ++missing;
        }
    }
    return missing;
}

TTF_Font* TextRenderer::Font(std::size_t face, int fontSize, bool bold)
{
    // Clamping comes before the key is made, so sizes 600 and 512 share one open font.
    fontSize = std::clamp(fontSize, 1, 512);
    const auto key = std::make_tuple(face, fontSize, bold);
    if (const auto it = _fonts.find(key); it != _fonts.end()) {
        return it->second;
    }
    const Face& chosen = _faces[face];
    const bool boldFile = bold && !chosen.BoldPath.empty();
    const std::string& path = boldFile ? chosen.BoldPath : chosen.RegularPath;
    TTF_Font* font = TTF_OpenFont(path.c_str(), fontSize);
    if (font == nullptr) {
        // Nothing has been stored yet, so a failed open is tried again on the next request.
        throw std::runtime_error(fmt::format("[Text]: cannot open '{}': {}", path, TTF_GetError()));
    }
    if (bold && !boldFile) {
        // No bold file: the rasteriser emboldens the regular one.
        TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    }
    if (!chosen.Definition.Script.empty()) {
        // HarfBuzz shapes a run by its script; naming it keeps a Latin word at the start from deciding.
        TTF_SetFontScriptName(font, chosen.Definition.Script.c_str());
        TTF_SetFontDirection(font, TTF_DIRECTION_LTR);
    }
    // From here the map owns the font, until the destructor closes it.
    _fonts.emplace(key, font);
    return font;
}

// Returns the picture of a text, drawing it on the first request and afterwards taking it from the
// cache. Empty text gives an entry without a picture. The reference points into the cache, so it
// must not be kept past an EndFrame that may evict it.
const TextRenderer::Rendered& TextRenderer::Render(std::string_view text, int fontSize, bool bold, TextAlign align,
                                                   int wrapWidth, std::string_view font)
{
    wrapWidth = std::max(wrapWidth, 0);
    _key.clear();
    // Everything that changes the pixels must be part of the key. Colour is absent because the
    // text is drawn in white. The text itself comes last, so separators inside it do no harm.
    fmt::format_to(std::back_inserter(_key), "{}|{}|{}|{}|{}|", fontSize, bold ? 1 : 0, static_cast<int>(align),
                   wrapWidth, font);
    _key.append(text);
    if (auto it = _cache.find(_key); it != _cache.end()) {
        // Marking the use is what keeps a text that is drawn every frame from being evicted.
        it->second.LastUsed = _frame;
        return it->second.Value;
    }
    Entry entry;
    entry.LastUsed = _frame;
    if (!text.empty()) {
        TTF_Font* ttf = Font(FaceFor(text, font), fontSize, bold);
        // Alignment is a setting of the open font, which other texts share, so it is set before
        // each drawing.
        TTF_SetFontWrappedAlign(ttf, align == TextAlign::Centre  ? TTF_WRAPPED_ALIGN_CENTER
                                     : align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                 : TTF_WRAPPED_ALIGN_LEFT);
        const std::string owned(text);
        const SDL_Color white{255, 255, 255, 255};
        // A wrap width of 0 breaks lines at line breaks only.
        SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(ttf, owned.c_str(), white, static_cast<Uint32>(wrapWidth));
        if (surface == nullptr) {
            throw std::runtime_error(fmt::format("[Text]: cannot render '{}': {}", owned, TTF_GetError()));
        }
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0);
        // Freed before the check, so the first surface is released whether or not the conversion
        // worked.
        SDL_FreeSurface(surface);
        if (rgba == nullptr) {
            throw std::runtime_error(fmt::format("[Text]: cannot convert text pixels: {}", SDL_GetError()));
        }
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(rgba->w) * rgba->h * 4);
        SDL_LockSurface(rgba);
        for (int y = 0; y < rgba->h; ++y) {
            // Rows are copied one by one because a surface's pitch may be larger than its width
            // times 4, while the texture's pixels are packed without gaps.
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

// Measures a single line that fits without drawing it; other texts go through Render, which leaves
// their left-aligned picture in the cache. Empty text has height 0.
glm::ivec2 TextRenderer::Measure(std::string_view text, int fontSize, bool bold, int wrapWidth, std::string_view font)
{
    TTF_Font* ttf = Font(FaceFor(text, font), fontSize, bold);
    if (text.find('\n') == std::string_view::npos && (wrapWidth <= 0 || LineWidth(ttf, text) <= wrapWidth)) {
        int width = 0;
        int height = 0;
        const std::string owned(text);
        TTF_SizeUTF8(ttf, owned.c_str(), &width, &height);
        return {width, text.empty() ? 0 : height};
    }
    glm::ivec2 size = Render(text, fontSize, bold, TextAlign::Left, wrapWidth, font).Size;
    if (wrapWidth > 0) {
        // A word wider than the line is cut by SDL_ttf (a letter may be lost doing so): count the text as
        // wide as its widest word, so a best fit shrinks until every word fits its line.
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find_first_of(" \n", start);
            end = end == std::string_view::npos ? text.size() : end;
            if (end > start) {
                // With a wrap width of 100 and a word 140 wide, the width becomes at least 140,
                // which tells the caller that the text does not fit.
                size.x = std::max(size.x, LineWidth(ttf, text.substr(start, end - start)));
            }
            start = end + 1;
        }
    }
    return size;
}

// Advances the clock that LastUsed is compared with. The cache is swept on every 60th call, so an
// entry can outlive its age limit by up to 59 frames.
void TextRenderer::EndFrame()
{
    ++_frame;
    if (_frame % 60 != 0) {
        return;
    }
    // The picture is a shared pointer, so a holder of its own copy keeps the texture alive after
    // the entry is gone.
    std::erase_if(_cache, [&](const auto& item) { return _frame - item.second.LastUsed > EvictAfterFrames; });
}

} // namespace Engine::Render
