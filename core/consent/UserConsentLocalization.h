#pragma once

#include "core/consent/UserConsentLanguage.h"

#include <string>
#include <vector>

namespace Permisa {

// The GDPR dialog's texts in every shipped language and the choice of the device's one.
class UserConsentLocalization {
public:
    static constexpr const char* EnglishIso = "en-US";

    std::vector<UserConsentLanguage> localizations;
    std::string currentLanguage;
    int currentLanguageIndex = -1;

    // Reads the resource's JSON ({"localizations": [records]}); throws std::runtime_error when malformed.
    static UserConsentLocalization FromJsonText(const std::string& text);

    // Language detection from the device locale ("en-US", "sr-Latn-RS"...); an empty one falls back to English.
    void DetectLanguage(const std::string& deviceLocale);

    const UserConsentLanguage& GetLocalization() const;
    void SetLanguage(const std::string& languageIso);
    const std::string& GetCurrentLanguage() const { return currentLanguage; }
    bool GetIsHindi() const { return GetLocalization().IsHindi(); }
    bool GetIsThai() const { return GetLocalization().IsThai(); }
    bool IsOverflowRequired() const { return GetLocalization().GoesOverflow(); }
    std::string GetGDPRHeaderLocalized(bool fromSettings) const { return GetLocalization().Header(fromSettings); }
    std::string GetGDPRDescriptionLocalized(const std::string& companyName, bool fromSettings) const
    {
        return GetLocalization().Description(companyName, fromSettings);
    }
    std::string GetGDPRTermsButtonTextLocalized(bool forceNotNative) const { return GetLocalization().Terms(forceNotNative); }
    std::string GetGDPRPrivacyButtonTextLocalized(bool forceNotNative) const
    {
        return GetLocalization().Privacy(forceNotNative);
    }
    std::string GetAcceptText(bool fromSettings) const { return GetLocalization().Accept(fromSettings); }

    // The system API level in an operating-system description ("... API-29 ..."), or -1.
    static int AndroidApiVersion(const std::string& operatingSystem);

private:
    // The index of the record for a lower-cased code: exact match first, then by language part; -1 for none.
    int Choose(const std::string& code) const;
};

} // namespace Permisa
