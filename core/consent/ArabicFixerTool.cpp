/*
 * Shapes one line of Arabic for a renderer that draws characters in the order given. FixLine takes
 * the vowel marks out, maps letters to isolated forms, fuses LAM with ALEF, picks joined forms by
 * neighbour, puts the marks back if wanted and reverses the line around Latin and number runs. The
 * order matters: joining looks at direct neighbours, so marks must be gone by then, and mark
 * positions count characters, so fused-away letters stay as placeholders until the marks are back.
 * ToUtf32 and ToUtf8 convert at the edges.
 */
#include "core/consent/ArabicFixerTool.h"

#include "core/consent/ArabicTable.h"

#include <algorithm>
#include <array>
#include <vector>

namespace Permisa {

namespace {

constexpr char32_t Dropped = 0xFFFF;
constexpr char32_t Lam = 0xFEDD;
constexpr char32_t Shadda = 0x0651;

// Alef form after LAM -> isolated LAM-ALEF ligature.
constexpr std::array<std::pair<char32_t, char32_t>, 4> LamAlef{{
    {0xFE81, 0xFEF5},
    {0xFE83, 0xFEF7},
    {0xFE87, 0xFEF9},
    {0xFE8D, 0xFEFB},
}};

// Letters with no initial or medial shape: they never join the letter after them.
constexpr std::array<char32_t, 16> NoForwardJoin{
    0xFE80, 0xFE81, 0xFE83, 0xFE87, 0xFE8D, 0xFE85, 0xFEA9, 0xFEAB,
    0xFEAD, 0xFEAF, 0xFB8A, 0xFEED, 0xFE93, 0xFEF5, 0xFEF7, 0xFEF9,
};

constexpr char32_t Hamza = 0xFE80;
constexpr char32_t LamAlefPlain = 0xFEFB;

// Covers single marks and the three forms CombinedShadda yields, so input that already holds
// combined marks is stripped as well.
bool IsTashkeel(char32_t c)
{
    return (c >= 0x064B && c <= 0x0653) || (c >= 0xFC60 && c <= 0xFC62);
}

bool IsLigature(char32_t c)
{
    return c == 0xFEF5 || c == 0xFEF7 || c == 0xFEF9 || c == LamAlefPlain;
}

bool IsLetter(char32_t c)
{
    return ArabicTable::IsIsolatedForm(c) || IsLigature(c);
}

bool JoinsForward(char32_t c)
{
    return IsLetter(c) && c != LamAlefPlain && std::find(NoForwardJoin.begin(), NoForwardJoin.end(), c) == NoForwardJoin.end();
}

// HAMZA has a single shape and joins neither side.
bool JoinsBackward(char32_t c)
{
    return IsLetter(c) && c != Hamza;
}

// Zero means the pair has no combined form here, and the caller keeps the two marks separate.
char32_t CombinedShadda(char32_t vowel)
{
    switch (vowel) {
    case 0x064E: return 0xFC60;
    case 0x064F: return 0xFC61;
    case 0x0650: return 0xFC62;
    default: return 0;
    }
}

// Returns the line without marks and records each mark with the number of characters kept before
// it. For beh, shadda, fatha, meem the pair becomes one mark 0xFC60 at position 1 when
// combineTashkeel is on; otherwise both marks get position 1.
std::u32string RemoveTashkeel(const std::u32string& line, std::vector<TashkeelLocation>& marks)
{
    std::u32string bare;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char32_t c = line[i];
        if (!IsTashkeel(c)) {
            bare.push_back(c);
            continue;
        }
        if (ArabicFixerTool::combineTashkeel && i + 1 < line.size()) {
            const char32_t next = line[i + 1];
            // Shadda may stand before or after the vowel; both orders give the same combined mark.
            const char32_t combined = c == Shadda ? CombinedShadda(next) : next == Shadda ? CombinedShadda(c) : 0;
            if (combined != 0) {
                marks.push_back({combined, static_cast<int>(bare.size())});
                ++i;
                continue;
            }
        }
        marks.push_back({c, static_cast<int>(bare.size())});
    }
    return bare;
}

bool KeepsReadingOrder(char32_t c)
{
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9') ||
           (c >= 0x0660 && c <= 0x0669) || c == U'(' || c == U')' || c == U'[' || c == U']' || c == U'{' ||
           c == U'}' || c == U'<' || c == U'>' || c == U'=';
}

bool IsDigit(char32_t c)
{
    return (c >= U'0' && c <= U'9') || (c >= 0x0660 && c <= 0x0669);
}

// Separators inside a number ("1.5", "1,000") stay with it.
bool KeepsReadingOrderAt(const std::u32string& text, std::size_t i)
{
    if (KeepsReadingOrder(text[i])) {
        return true;
    }
    const char32_t c = text[i];
    // A separator needs a digit on both sides, so the full stop ending "1.5." is not part of the
    // number.
    return (c == U'.' || c == U',' || c == U':') && i > 0 && i + 1 < text.size() && IsDigit(text[i - 1]) &&
           IsDigit(text[i + 1]);
}

} // namespace

std::u32string ArabicFixerTool::FixLine(const std::u32string& line)
{
    std::vector<TashkeelLocation> marks;
    std::u32string letters = RemoveTashkeel(line, marks);
    for (auto& c : letters) {
        c = ArabicTable::Convert(c);
    }
    for (std::size_t i = 0; i + 1 < letters.size(); ++i) {
        if (letters[i] != Lam) {
            continue;
        }
        for (const auto& [alef, ligature] : LamAlef) {
            if (letters[i + 1] == alef) {
                letters[i] = ligature;
                // LAM 0xFEDD with ALEF 0xFE8D is now 0xFEFB in one slot. Erasing the other slot
                // here would shift the letters and break the recorded mark positions.
                letters[i + 1] = Dropped;
                break;
            }
        }
    }

    // Joined forms go to a copy because the neighbour tests know only isolated forms; changed in
    // place, a joined letter would no longer count as a letter for the next one.
    std::u32string shaped = letters;
    for (std::size_t i = 0; i < letters.size(); ++i) {
        const char32_t c = letters[i];
        if (c == Dropped || !IsLetter(c)) {
            continue;
        }
        std::size_t next = i + 1;
        while (next < letters.size() && letters[next] == Dropped) {
            ++next;
        }
        const bool before = JoinsBackward(c) && i > 0 && JoinsForward(letters[i - 1]);
        const bool after = JoinsForward(c) && next < letters.size() && JoinsBackward(letters[next]);
        // Presentation forms follow one another as isolated, final, initial, medial: beh is 0xFE8F
        // alone, 0xFE90 joined to the letter before, 0xFE91 to the letter after, 0xFE92 to both.
        if (before && after) {
            shaped[i] = c + 3;
        } else if (before) {
            shaped[i] = c + 1;
        } else if (after) {
            shaped[i] = c + 2;
        }
    }

    if (useHinduNumbers) {
        for (auto& c : shaped) {
            if (c >= U'0' && c <= U'9') {
                c = 0x0660 + (c - U'0');
            }
        }
    }

    if (showTashkeel) {
        std::size_t inserted = 0;
        for (const auto& mark : marks) {
            // Each mark already inserted pushes later ones along by one: positions 1 and 2 land at
            // 1 and 3. The min keeps the index within the string.
            const auto at = std::min<std::size_t>(static_cast<std::size_t>(mark.position) + inserted++, shaped.size());
            shaped.insert(shaped.begin() + static_cast<std::ptrdiff_t>(at), mark.tashkeel);
        }
    }
    shaped.erase(std::remove(shaped.begin(), shaped.end(), Dropped), shaped.end());

    std::u32string visual;
    visual.reserve(shaped.size());
    std::size_t end = shaped.size();
    // Walks from the end and emits characters in reverse, but copies a run of Latin letters,
    // digits and brackets forward as a whole. "abc 12" gives "12 abc": each run stays readable
    // while the order of runs flips.
    while (end > 0) {
        std::size_t start = end - 1;
        if (KeepsReadingOrderAt(shaped, start)) {
            while (start > 0 && KeepsReadingOrderAt(shaped, start - 1)) {
                --start;
            }
            visual.append(shaped, start, end - start);
        } else {
            visual.push_back(shaped[start]);
        }
        end = start;
    }
    return visual;
}

std::u32string ArabicFixerTool::ToUtf32(const std::string& text)
{
    std::u32string result;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the length; 0 marks a byte that cannot start a sequence,
        // such as a continuation byte.
        std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        // A sequence cut off by the end of the text, or holding a later byte not of the form
        // 10xxxxxx, is not whole.
        bool whole = length != 0 && i + length <= text.size();
        for (std::size_t k = 1; whole && k < length; ++k) {
            whole = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        }
        if (!whole) {
            // A stray byte stands for itself rather than swallowing what follows it.
            result.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        // For bytes D8 A8 the lead leaves 0x18, which shifted by 6 is 0x600; the second byte adds
        // 0x28, giving U+0628.
        char32_t code = length == 1 ? lead : length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
        for (std::size_t k = 1; k < length; ++k) {
            code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        result.push_back(code);
        i += length;
    }
    return result;
}

// Reverses ToUtf32: U+0628 takes two bytes, 0xC0 | 0x18 = 0xD8 and 0x80 | 0x28 = 0xA8.
// Presentation forms such as U+FEFB take three.
std::string ArabicFixerTool::ToUtf8(const std::u32string& text)
{
    std::string result;
    for (const char32_t c : text) {
        if (c < 0x80) {
            result.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            result.push_back(static_cast<char>(0xC0 | (c >> 6)));
            result.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            result.push_back(static_cast<char>(0xE0 | (c >> 12)));
            result.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            result.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            result.push_back(static_cast<char>(0xF0 | (c >> 18)));
            result.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            result.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            result.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return result;
}

} // namespace Permisa
