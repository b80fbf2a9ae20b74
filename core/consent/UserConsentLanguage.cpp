#include "core/consent/UserConsentLanguage.h"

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
    if (CodePoints(text).size() >= 18) {
        const auto space = text.rfind(' ');
        if (space == std::string::npos) {
            return text;
        }
        std::string broken = text;
        broken[space] = '\n';
        return Trim(broken);
    }
    return Trim(text);
}

std::string UserConsentLanguage::Header(bool) const
{
    return IsHebrew() ? TextRtlConverter::SwitchRTL(GDPRHeader) : Trim(GDPRHeader);
}

std::string UserConsentLanguage::Description(const std::string& companyName, bool) const
{
    const std::string text = ReplaceAll(GDPRDescription, PlaceholderCompany, companyName);
    return IsHebrew() ? TextRtlConverter::SwitchRTL(text) : Trim(text);
}

std::string UserConsentLanguage::Terms(bool) const
{
    return BreakButtonText(IsHebrew() ? TextRtlConverter::SwitchRTL(GDPRTermsButton) : GDPRTermsButton);
}

std::string UserConsentLanguage::Privacy(bool) const
{
    return BreakButtonText(IsHebrew() ? TextRtlConverter::SwitchRTL(GDPRPrivacyButton) : GDPRPrivacyButton);
}

std::string UserConsentLanguage::Accept(bool) const
{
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
