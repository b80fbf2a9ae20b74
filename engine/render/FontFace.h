#pragma once

#include <string>
#include <string_view>

namespace Engine::Render {

// A typeface as a font asset describes it ("Fonts/Thai" is assets/Fonts/Thai.json): the font files, found
// by name in the system's font folders at run time, the script HarfBuzz shapes its runs as, and the Debian
// package that installs the files (named when they are missing).
//   {"Regular": "Loma.ttf", "Bold": "Loma-Bold.ttf", "Script": "Thai", "Package": "fonts-tlwg-loma-ttf"}
struct FontFace {
    std::string Regular;
    std::string Bold;     // empty: the regular file, emboldened by the rasteriser
    std::string Script;   // ISO 15924 code ("Thai", "Deva"); empty: HarfBuzz tells the script from the text
    std::string Package;

    // Throws std::runtime_error naming `where` and the member when the document is malformed: not an
    // object, no "Regular", a member that is not a string, a file name with a folder in it, an unknown
    // member, or a script that is not four letters.
    [[nodiscard]] static FontFace FromJson(std::string_view text, const std::string& where);
};

} // namespace Engine::Render
