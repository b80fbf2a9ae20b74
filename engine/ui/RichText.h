#pragma once

#include <glm/vec4.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Ui {

// One stretch of text with the same look.
struct RichTextRun {
    std::string Text;
    std::optional<glm::vec4> Color;  // none: the text's own colour
    std::optional<float> Size;       // none: the text's own size
    bool Bold = false;
    bool Italic = false;
};

// The markup our texts carry: <color=#RRGGBB[AA]> or <color=name>, <b>, <i>, <size=N>, and their
// closing tags. Parsing never fails: anything that is not a well-formed known tag is shown as
// written, an unclosed tag lasts to the end, a stray closing tag is shown as text.
namespace RichText {

std::vector<RichTextRun> Parse(std::string_view text);
// The visible characters only (what a player reads; what tests compare).
std::string StripTags(std::string_view text);
// "#RGB", "#RRGGBB", "#RRGGBBAA" or a colour name (red, green, blue, white, black, yellow, orange,
// grey/gray, cyan, magenta, purple).
std::optional<glm::vec4> ParseColor(std::string_view value);

} // namespace RichText
} // namespace Engine::Ui
