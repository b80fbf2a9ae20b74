/*
 * Turns UTF-8 Arabic text into shaped, visually ordered UTF-8 by decoding it, passing it line by
 * line to ArabicFixerTool and encoding the result. The overloads differ in how they set the tool's
 * static switches, which keep their values after the call. The rtl overload also splits the text
 * at spaces, so that Latin words stay out of the reordering.
 */
#include "core/consent/ArabicFixer.h"

#include "core/consent/ArabicFixerTool.h"

namespace Permisa {

namespace {

constexpr char32_t LineSeparator = U'\n';

// Lines are fixed one at a time because FixLine reverses its input; handed over whole, the last
// line would come out first.
std::string FixLines(const std::string& text)
{
    const std::u32string input = ArabicFixerTool::ToUtf32(text);
    std::u32string output;
    std::size_t start = 0;
    while (true) {
        const auto end = input.find(LineSeparator, start);
        output += ArabicFixerTool::FixLine(input.substr(start, end == std::u32string::npos ? std::u32string::npos : end - start));
        if (end == std::u32string::npos) {
            break;
        }
        output.push_back(LineSeparator);
        start = end + 1;
    }
    return ArabicFixerTool::ToUtf8(output);
}

// Judges a word by its middle code point: "(iOS)" has 'O' at index 2 and counts as Latin, "v2" has
// '2' at index 1 and does not.
bool IsLatinWord(const std::u32string& word)
{
    // An empty word (doubled or edge space) has no middle letter: it stays with the Arabic run.
    if (word.empty()) {
        return false;
    }
    char32_t middle = word[word.size() / 2];
    if (middle >= U'A' && middle <= U'Z') {
        middle += U'a' - U'A';
    }
    return middle >= U'a' && middle <= U'z';
}

} // namespace

std::string ArabicFixer::Fix(const std::string& text)
{
    return Fix(text, false, true);
}

std::string ArabicFixer::Fix(const std::string& text, bool showTashkeel, bool useHinduNumbers)
{
    ArabicFixerTool::showTashkeel = showTashkeel;
    ArabicFixerTool::useHinduNumbers = useHinduNumbers;
    return FixLines(text);
}

std::string ArabicFixer::Fix(const std::string& text, bool showTashkeel, bool combineTashkeel, bool useHinduNumbers)
{
    // Set before delegating, because the three-argument overload leaves this switch alone; the
    // value stays for later calls.
    ArabicFixerTool::combineTashkeel = combineTashkeel;
    return Fix(text, showTashkeel, useHinduNumbers);
}

std::string ArabicFixer::Fix(const std::string& text, bool rtl)
{
    if (!rtl) {
        return Fix(text, false, true);
    }
    std::string result;
    std::string pending;
    std::size_t start = 0;
    while (true) {
        const auto space = text.find(' ', start);
        const std::string word = text.substr(start, space == std::string::npos ? std::string::npos : space - start);
        if (IsLatinWord(ArabicFixerTool::ToUtf32(word))) {
            // The Arabic run collected so far goes out first, so runs and Latin words keep their
            // order.
            result += Fix(pending, false, true) + word + " ";
            pending.clear();
        } else {
            pending += word + " ";
        }
        if (space == std::string::npos) {
            break;
        }
        start = space + 1;
    }
    if (!pending.empty()) {
        result += Fix(pending, false, true);
    }
    return result;
}

} // namespace Permisa
