#pragma once

#include <string>

namespace Permisa {

// One language's texts of the GDPR dialog.
struct UserConsentLanguage {
    static constexpr const char* PlaceholderCompany = "<companyname>";
    static constexpr const char* ArabicIso = "ar";
    static constexpr const char* ThaiIso = "th";
    static constexpr const char* HebrewIso = "iw-IL";
    static constexpr const char* HindiIso = "hi";

    std::string languageIso;
    std::string GDPRDescription;
    std::string GDPRAcceptButton;
    std::string GDPRHeader;
    std::string GDPRTermsButton;
    std::string GDPRPrivacyButton;

    bool IsArabic() const { return languageIso == ArabicIso; }
    bool IsHebrew() const { return languageIso == HebrewIso; }
    bool IsHindi() const { return languageIso == HindiIso; }
    bool IsThai() const { return languageIso == ThaiIso; }
    bool GoesOverflow() const { return IsArabic() || IsHebrew(); }
    // The part of `iso` before its first "-" equals that part of this record's code.
    bool FallbackIso(const std::string& iso) const;

    std::string Header(bool fromSettings) const;
    std::string Description(const std::string& companyName, bool fromSettings) const;
    std::string Terms(bool fromSettings) const;
    std::string Privacy(bool fromSettings) const;
    std::string Accept(bool fromSettings) const;

    // A button text of 18 or more characters with a space breaks at its last space; the result is
    // trimmed, except a long text without a space, which is returned as it is.
    static std::string BreakButtonText(const std::string& text);
    static std::string Trim(const std::string& text);
};

// Right-to-left reversal for text elements that do no shaping of their own.
class TextRtlConverter {
public:
    static std::string SwitchRTL(const std::string& input);
    static std::string ReverseEachWord(const std::string& input);
    static std::string Reverse(const std::string& input);
};

} // namespace Permisa
