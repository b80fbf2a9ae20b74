/*
 * Turns Unicode Devanagari into the character sequence a legacy Hindi font expects. Convert first
 * normalises quotes and nukta letters, then moves the short-i sign and the reph to where the font
 * draws them, and only then replaces characters through the two tables. The reordering has to come
 * first because it recognises Unicode consonants, which the tables remove. The markers it inserts,
 * f and Z, are not keys in array_one, so they pass through the replacement unchanged.
 */
#include "core/consent/UnicodeToKruti.h"

#include "core/consent/ArabicFixerTool.h"

#include <array>
#include <string_view>

namespace Permisa {

namespace {

// Parallel tables: conjuncts come before the consonants they start with, so the longest match wins.
constexpr std::array<std::string_view, 170> array_one{
    "‘", "’", "“", "”", "(", ")", "{", "}", "=", "।",
    "?", "-", "µ", "॰", ",", ".", "् ", "०", "१", "२",
    "३", "४", "५", "६", "७", "८", "९", "फ़्", "क़", "ख़",
    "ग़", "ज़्", "ज़", "ड़", "ढ़", "फ़", "य़", "ऱ", "ऩ", "त्त्",
    "त्त", "क्त", "दृ", "कृ", "श्व", "ह्न", "ह्य", "हृ", "ह्म", "ह्र",
    "ह्", "द्द", "क्ष्", "क्ष", "त्र्", "त्र", "ज्ञ", "छ्य", "ट्य", "ठ्य",
    "ड्य", "ढ्य", "द्य", "द्व", "श्र", "ट्र", "ड्र", "ढ्र", "छ्र", "क्र",
    "फ्र", "द्र", "प्र", "ग्र", "रु", "रू", "्र", "ओ", "औ", "आ",
    "अ", "ई", "इ", "उ", "ऊ", "ऐ", "ए", "ऋ", "क्क", "क्",
    "क", "ख्", "ख", "ग्", "ग", "घ्", "घ", "ङ", "चै", "च्",
    "च", "छ", "ज्", "ज", "झ्", "झ", "ञ", "ट्ट", "ट्ठ", "ट",
    "ठ", "ड्ड", "ड्ढ", "ड", "ढ", "ण्", "ण", "त्", "त", "थ्",
    "थ", "द्ध", "द", "ध्", "ध", "न्", "न", "प्", "प", "फ्",
    "फ", "ब्", "ब", "भ्", "भ", "म्", "म", "य्", "य", "र",
    "ल्", "ल", "ळ", "व्", "व", "श्", "श", "ष्", "ष", "स्",
    "स", "ह", "ऑ", "ॉ", "ो", "ौ", "ा", "ी", "ु", "ू",
    "ृ", "े", "ै", "ं", "ँ", "ः", "ॅ", "़", "ऽ", "्",
};

// Convert reads both tables with one index, so a new entry needs the same position in each. Order
// matters here too, since later entries output characters that are keys earlier on: the comma
// becomes ] first, and only afterwards does ए become a comma. Swapped, ए would end up as ].
constexpr std::array<std::string_view, 170> array_two{
    "^", "*", "Þ", "ß", "¼", "½", "¿", "À", "¾", "A",
    "\\", "&", "&", "Œ", "]", "-", "~ ", "å", "ƒ", "„",
    "…", "†", "‡", "ˆ", "‰", "Š", "‹", "¶+", "d+", "[+k",
    "x+", "T+", "t+", "M+", "<+", "Q+", ";+", "j+", "u+", "Ù",
    "Ùk", "Dr", "–", "d`", "Üo", "à", "á", "â", "ã", "ºz",
    "º", "í", "{", "{k", "«", "=k", "K", "Nî", "Vî", "Bî",
    "Mî", "<î", "|", "}", "J", "Vª", "Mª", "<ª", "Nª", "Ø",
    "Ý", "æ", "ç", "xz", "#", ":", "z", "vks", "vkS", "vk",
    "v", "bZ", "b", "m", "Å", ",s", ",", "_", "Dd", "D",
    "d", "[", "[k", "X", "x", "?", "?k", "³", "pkS", "P",
    "p", "N", "T", "t", "÷", ">", "¥", "ê", "ë", "V",
    "B", "ì", "ï", "M", "<", ".", ".k", "R", "r", "F",
    "Fk", ")", "n", "/", "/k", "U", "u", "I", "i", "¶",
    "Q", "C", "c", "H", "Hk", "E", "e", "¸", ";", "j",
    "Y", "y", "G", "O", "o", "'", "'k", "\"", "\"k", "L",
    "l", "g", "v‚", "‚", "ks", "kS", "k", "h", "q", "w",
    "`", "s", "S", "a", "¡", "%", "W", "+", "·", "~",
};

static_assert(array_one.size() == array_two.size());

constexpr char32_t Virama = 0x094D;
constexpr char32_t Nukta = 0x093C;
constexpr char32_t ShortI = 0x093F;
constexpr char32_t Ra = 0x0930;

// The second range holds the letters with a built-in nukta, U+0958 to U+095F.
bool IsConsonant(char32_t c)
{
    return (c >= 0x0915 && c <= 0x0939) || (c >= 0x0958 && c <= 0x095F);
}

// Tells the reph pass which characters still belong to the syllable after its consonant.
bool IsVowelSignOrMark(char32_t c)
{
    static constexpr std::u32string_view Signs = U"\u093E\u093F\u0940\u0941\u0942\u0943\u0947\u0948\u094B\u094C\u0902:\u0903\u0901\u0945\u093C";
    return Signs.find(c) != std::u32string_view::npos;
}

// Start of the consonant (with its nukta) that ends just before `end`.
std::size_t ConsonantStart(const std::u32string& text, std::size_t end)
{
    std::size_t start = end - 1;
    if (text[start] == Nukta && start > 0 && IsConsonant(text[start - 1])) {
        --start;
    }
    return start;
}

// The search resumes after the inserted text, so a replacement is not scanned again for the same
// key. The key must not be empty, as an empty one would match forever.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to)
{
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

} // namespace

std::string UnicodeToKruti::Convert(const std::string& unicode_substring)
{
    std::u32string text;
    bool singleOpen = true;
    bool doubleOpen = true;
    for (const char32_t c : ArabicFixerTool::ToUtf32(unicode_substring)) {
        // Straight quotes have no direction, so they alternate between two glyphs, starting afresh
        // with each call.
        if (c == U'\'') {
            text += singleOpen ? U'^' : U'*';
            singleOpen = !singleOpen;
        } else if (c == U'"') {
            text += doubleOpen ? U'ß' : U'Þ';
            doubleOpen = !doubleOpen;
        } else if (c >= 0x0958 && c <= 0x095F) {
            // Splits a letter with a built-in nukta into base and nukta, so the steps below meet
            // one form. U+095E has index 6 and becomes U+092B plus U+093C.
            static constexpr std::u32string_view Bases = U"\u0915\u0916\u0917\u091C\u0921\u0922\u092B\u092F";
            text += Bases[c - 0x0958];
            text += Nukta;
        } else {
            text += c;
        }
    }

    // The short-i sign is drawn before its consonant (or its whole conjunct): the font writes it first.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != ShortI) {
            continue;
        }
        // With no consonant before it, the sign is replaced by f where it stands.
        std::size_t start = i;
        if (i > 0 && (IsConsonant(text[i - 1]) || text[i - 1] == Nukta)) {
            start = ConsonantStart(text, i);
            // A virama before the consonant joins it to an earlier one, so the start moves back
            // again. In स्थि the sign at index 3 goes first to 2, then to 0, giving f, स, virama,
            // थ.
            if (start >= 2 && text[start - 1] == Virama && (IsConsonant(text[start - 2]) || text[start - 2] == Nukta)) {
                start = ConsonantStart(text, start - 1);
            }
        }
        // One character leaves and one enters at or before i, so the length and the unread part of
        // the text stay the same.
        text.erase(i, 1);
        text.insert(start, 1, U'f');
    }

    // The reph is drawn after the syllable it sits on.
    for (std::size_t i = 0; i + 2 < text.size(); ++i) {
        if (text[i] != Ra || text[i + 1] != Virama || !IsConsonant(text[i + 2])) {
            continue;
        }
        // Skips the consonant and its trailing signs to find the end of the syllable.
        std::size_t end = i + 3;
        while (end < text.size() && IsVowelSignOrMark(text[end])) {
            ++end;
        }
        text.erase(i, 2);
        // Erasing ra and virama shifted the text by two, hence end - 2. For धर्म, i is 1 and end
        // is 4, so Z lands at index 2 after म, and the tables then yield /keZ.
        text.insert(end - 2, 1, U'Z');
        i = end - 2;
    }

    std::string result = ArabicFixerTool::ToUtf8(text);
    for (std::size_t i = 0; i < array_one.size(); ++i) {
        ReplaceAll(result, array_one[i], array_two[i]);
    }
    return result;
}

} // namespace Permisa
