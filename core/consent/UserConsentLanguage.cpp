#include "core/consent/UserConsentLanguage.h"

#include "core/consent/ArabicFixer.h"
#include "core/consent/ArabicFixerTool.h"

#include <algorithm>
#include <vector>

namespace Permisa {

namespace {

std::string LanguagePart(const std::string& iso)
{
    return iso.substr(0, iso.find('-'));
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to)
{
    if (from.empty()) {
        return text;
    }
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// Splits UTF-8 text into its code points, so that reversal keeps every character whole.
std::vector<std::string> CodePoints(const std::string& text)
{
    std::vector<std::string> points;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
        length = std::min(length, text.size() - i);
        points.push_back(text.substr(i, length));
        i += length;
    }
    return points;
}

// Inserts a line break at `at` when that position lies inside the text.
void BreakAt(std::u32string& text, std::ptrdiff_t at)
{
    if (at >= 0 && at <= static_cast<std::ptrdiff_t>(text.size())) {
        text.insert(text.begin() + at, U'\n');
    }
}

bool IsTah(char32_t c)
{
    // After shaping TAH is one of its four presentation forms.
    return c == 0x0637 || (c >= 0xFEC1 && c <= 0xFEC4);
}

// The shaped description is broken into lines and the lines are stacked bottom-up, so that the
// right-to-left paragraph reads from its first line on a left-to-right text element.
// The Hebrew dialog text ships with the package, already in visual order (the text element does no
// bidirectional layout); the package's own company name inside it is replaced by the configured one.
constexpr const char* BuiltInCompanyName = "Quorin Games";
constexpr const char* HebrewDescription = ".ךתויטרפ תא םידבכמ Quorin Games-ב ונא\n,קחשמה תא רפשל ידכ םינותנב םישמתשמ ונא\n.וב שומישה תא דודמלו תומאתומ תומוסרפ גיצהל\n.ךכל ה/םיכסמ ה/תא רושיא לע הציחלב";

std::string ArabicDescription(const std::string& description, const std::string& companyName)
{
    const std::string placeholder = UserConsentLanguage::PlaceholderCompany;
    const std::string shaped = ArabicFixer::Fix(ReplaceAll(description, placeholder, companyName), true);
    std::u32string text = ArabicFixerTool::ToUtf32(shaped);
    const std::u32string name = ArabicFixerTool::ToUtf32(companyName);
    if (!name.empty()) {
        const auto first = text.find(name.front());
        if (first != std::u32string::npos) {
            BreakAt(text, static_cast<std::ptrdiff_t>(first) - 1);
        }
        if (name.size() >= 12) {
            const auto last = text.rfind(name.back());
            BreakAt(text, last == std::u32string::npos ? 0 : static_cast<std::ptrdiff_t>(last) + 1);
        }
    }
    const auto tah = std::find_if(text.begin(), text.end(), IsTah);
    if (tah != text.end()) {
        BreakAt(text, (tah - text.begin()) - 1);
    }
    const std::string replaced = ReplaceAll(ArabicFixerTool::ToUtf8(text), placeholder, companyName);

    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        const auto end = replaced.find('\n', start);
        lines.push_back(replaced.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    std::string result;
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        result += *line + "\n";
    }
    return result;
}

// Header and button texts: no vowel marks, Arabic-Indic digits.
std::string FixArabic(const std::string& text)
{
    return ArabicFixer::Fix(text, false, true);
}

} // namespace

bool UserConsentLanguage::FallbackIso(const std::string& iso) const
{
    return LanguagePart(iso) == LanguagePart(languageIso);
}

std::string UserConsentLanguage::Trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::string UserConsentLanguage::BreakButtonText(const std::string& text)
{
    // Trimmed first: a trailing space must not take the line break ("Terms and Conditions " reads
    // "Terms and\nConditions", not "Terms and Conditions").
    std::string trimmed = Trim(text);
    if (CodePoints(trimmed).size() >= 18) {
        const auto space = trimmed.rfind(' ');
        if (space != std::string::npos) {
            trimmed[space] = '\n';
        }
    }
    return trimmed;
}

std::string UserConsentLanguage::Header(bool) const
{
    if (IsArabic()) {
        return FixArabic(GDPRHeader);
    }
    return IsHebrew() ? TextRtlConverter::SwitchRTL(GDPRHeader) : Trim(GDPRHeader);
}

std::string UserConsentLanguage::Description(const std::string& companyName, bool) const
{
    if (IsArabic()) {
        return ArabicDescription(GDPRDescription, companyName);
    }
    if (IsHebrew()) {
        return ReplaceAll(HebrewDescription, BuiltInCompanyName, companyName);
    }
    return Trim(ReplaceAll(GDPRDescription, PlaceholderCompany, companyName));
}

std::string UserConsentLanguage::Terms(bool) const
{
    if (IsArabic()) {
        return BreakButtonText(FixArabic(GDPRTermsButton));
    }
    return BreakButtonText(IsHebrew() ? TextRtlConverter::SwitchRTL(GDPRTermsButton) : GDPRTermsButton);
}

std::string UserConsentLanguage::Privacy(bool) const
{
    if (IsArabic()) {
        return BreakButtonText(FixArabic(GDPRPrivacyButton));
    }
    return BreakButtonText(IsHebrew() ? TextRtlConverter::SwitchRTL(GDPRPrivacyButton) : GDPRPrivacyButton);
}

std::string UserConsentLanguage::Accept(bool) const
{
    if (IsArabic()) {
        return FixArabic(GDPRAcceptButton);
    }
    return IsHebrew() ? TextRtlConverter::SwitchRTL(GDPRAcceptButton) : Trim(GDPRAcceptButton);
}

std::string TextRtlConverter::Reverse(const std::string& input)
{
    auto points = CodePoints(input);
    std::reverse(points.begin(), points.end());
    std::string result;
    for (const auto& point : points) {
        result += point;
    }
    return result;
}

std::string TextRtlConverter::ReverseEachWord(const std::string& input)
{
    std::string result;
    std::size_t start = 0;
    while (true) {
        const auto space = input.find(' ', start);
        result += Reverse(input.substr(start, space == std::string::npos ? std::string::npos : space - start));
        if (space == std::string::npos) {
            break;
        }
        result += ' ';
        start = space + 1;
    }
    return result;
}

std::string TextRtlConverter::SwitchRTL(const std::string& input)
{
    if (input.empty()) {
        return input;
    }
    return ReverseEachWord(Reverse(ReverseEachWord(input)));
}

} // namespace Permisa
