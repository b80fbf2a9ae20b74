/*
 * Splits marked-up text into runs of equal look in one pass from left to right. Parse collects
 * characters in a pending string and keeps a stack of open tags; when a tag opens or closes, the
 * pending text is first turned into a run under the tags open so far. ParseTag decides whether the
 * text between angle brackets is a tag at all, and whatever it refuses stays in the text.
 * StripTags joins the runs of the same parse, so both agree on what is visible.
 */
#include "engine/ui/RichText.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace Engine::Ui::RichText {

namespace {

enum class TagKind { Color, Bold, Italic, Size };

struct OpenTag {
    TagKind Kind;
    glm::vec4 Color{1.0f};
    float Size = 0.0f;
};

struct Tag {
    TagKind Kind;
    bool Closing = false;
    glm::vec4 Color{1.0f};
    float Size = 0.0f;
};

std::string Lower(std::string_view s)
{
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

std::string_view Unquote(std::string_view v)
{
    // The size check keeps a lone quote from counting as both ends; mismatched quotes stay and
    // make the value fail to parse.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        return v.substr(1, v.size() - 2);
    }
    return v;
}

// `body` is what stands between '<' and '>'.
std::optional<Tag> ParseTag(std::string_view body)
{
    Tag tag;
    if (!body.empty() && body.front() == '/') {
        tag.Closing = true;
        body.remove_prefix(1);
    }
    const std::size_t eq = body.find('=');
    // Without '=' the position is npos and substr takes the whole body. Spaces are not trimmed, so
    // "b " is no tag.
    const std::string name = Lower(body.substr(0, eq));
    const std::string_view value = eq == std::string_view::npos ? std::string_view{} : Unquote(body.substr(eq + 1));
    if (tag.Closing && eq != std::string_view::npos) {
        return std::nullopt;
    }
    if (name == "b") {
        tag.Kind = TagKind::Bold;
        return eq == std::string_view::npos ? std::optional<Tag>(tag) : std::nullopt;
    }
    if (name == "i") {
        tag.Kind = TagKind::Italic;
        return eq == std::string_view::npos ? std::optional<Tag>(tag) : std::nullopt;
    }
    if (name == "color") {
        tag.Kind = TagKind::Color;
        if (tag.Closing) {
            return tag;
        }
        const auto color = ParseColor(value);
        if (!color) {
            return std::nullopt;
        }
        tag.Color = *color;
        return tag;
    }
    if (name == "size") {
        tag.Kind = TagKind::Size;
        if (tag.Closing) {
            return tag;
        }
        float size = 0.0f;
        const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), size);
        // The whole value must be a number above zero, so "12px", "0" and an empty value are all
        // refused.
        if (ec != std::errc{} || end != value.data() + value.size() || size <= 0.0f) {
            return std::nullopt;
        }
        tag.Size = size;
        return tag;
    }
    return std::nullopt;
}

} // namespace

std::optional<glm::vec4> ParseColor(std::string_view value)
{
    if (!value.empty() && value.front() == '#') {
        const std::string_view hex = value.substr(1);
        if (hex.size() != 3 && hex.size() != 6 && hex.size() != 8) {
            return std::nullopt;
        }
        std::vector<int> digits;
        for (char c : hex) {
            const int d = HexDigit(c);
            if (d < 0) {
                return std::nullopt;
            }
            digits.push_back(d);
        }
        if (hex.size() == 3) {
            // One digit over 15 equals the doubled digit over 255: 8 gives 8/15, the same as
            // 136/255.
            return glm::vec4(digits[0] / 15.0f, digits[1] / 15.0f, digits[2] / 15.0f, 1.0f);
        }
        glm::vec4 c(1.0f);
        // Six digits fill red, green and blue and leave alpha at 1; eight also set alpha.
        // "#FF8000" gives 1, 128/255 and 0.
        for (std::size_t i = 0; i < hex.size() / 2; ++i) {
            c[static_cast<int>(i)] = static_cast<float>(digits[2 * i] * 16 + digits[2 * i + 1]) / 255.0f;
        }
        return c;
    }
    static const std::pair<std::string_view, glm::vec4> names[] = {
        {"red", {1, 0, 0, 1}},          {"green", {0, 1, 0, 1}},        {"blue", {0, 0, 1, 1}},
        {"white", {1, 1, 1, 1}},        {"black", {0, 0, 0, 1}},        {"yellow", {1, 0.92f, 0.016f, 1}},
        {"orange", {1, 0.5f, 0, 1}},    {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}},
        {"cyan", {0, 1, 1, 1}},         {"magenta", {1, 0, 1, 1}},      {"purple", {0.5f, 0, 0.5f, 1}},
    };
    const std::string lower = Lower(value);
    for (const auto& [name, color] : names) {
        if (lower == name) {
            return color;
        }
    }
    return std::nullopt;
}

std::vector<RichTextRun> Parse(std::string_view text)
{
    std::vector<RichTextRun> runs;
    std::vector<OpenTag> open;
    std::string pending;

    const auto flush = [&] {
        if (pending.empty()) {
            return;
        }
        RichTextRun run;
        run.Text = std::move(pending);
        // A moved-from string has an unspecified value; clearing it makes it empty for the next
        // run.
        pending.clear();
        // Outer tags come first, so the innermost colour or size overwrites the others, while bold
        // and italic add up.
        for (const OpenTag& tag : open) {
            switch (tag.Kind) {
            case TagKind::Color: run.Color = tag.Color; break;
            case TagKind::Bold: run.Bold = true; break;
            case TagKind::Italic: run.Italic = true; break;
            case TagKind::Size: run.Size = tag.Size; break;
            }
        }
        runs.push_back(std::move(run));
    };

    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            const std::size_t close = text.find('>', i + 1);
            const std::size_t nextOpen = text.find('<', i + 1);
            // Another '<' before the '>' means this one is plain text, so a less-than sign earlier
            // in a sentence does not swallow the real tag after it.
            if (close != std::string_view::npos && (nextOpen == std::string_view::npos || close < nextOpen)) {
                if (const auto tag = ParseTag(text.substr(i + 1, close - i - 1))) {
                    if (!tag->Closing) {
                        flush();
                        open.push_back(OpenTag{tag->Kind, tag->Color, tag->Size});
                        i = close + 1;
                        continue;
                    }
                    // Closing: ends the innermost open tag of its kind; without one it is just text.
                    auto it = std::find_if(open.rbegin(), open.rend(), [&](const OpenTag& o) { return o.Kind == tag->Kind; });
                    if (it != open.rend()) {
                        flush();
                        // The base() of a reverse iterator points one past its element, hence the
                        // step with next. Tags opened later stay open, so closing bold around an
                        // unclosed italic leaves the italic on.
                        open.erase(std::next(it).base());
                        i = close + 1;
                        continue;
                    }
                }
            }
        }
        // Only this character is copied, so the rest of a refused tag follows through the same
        // loop as plain text.
        pending += text[i];
        ++i;
    }
    flush();
    return runs;
}

std::string StripTags(std::string_view text)
{
    std::string out;
    for (const RichTextRun& run : Parse(text)) {
        out += run.Text;
    }
    return out;
}

} // namespace Engine::Ui::RichText
