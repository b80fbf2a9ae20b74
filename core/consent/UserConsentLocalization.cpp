/*
 * Turns the localization JSON into language records and picks one of them by language code. The
 * choice is remembered as a code in currentLanguage, and GetLocalization searches the records
 * again on each call. Codes are lower-cased, and Hebrew ones rewritten, before they reach Choose.
 */
#include "core/consent/UserConsentLocalization.h"

#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <sstream>
#include <stdexcept>

namespace Permisa {

namespace {

std::string Lower(std::string text)
{
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // bytes of non-ASCII text can have.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string LanguagePart(const std::string& iso)
{
    // Without a hyphen find returns npos and the whole code is kept, so "hi" stays "hi".
    return iso.substr(0, iso.find('-'));
}

} // namespace

UserConsentLocalization UserConsentLocalization::FromJsonText(const std::string& text)
{
    const auto json = nlohmann::json::parse(text, nullptr, false);
    // Parsing runs with exceptions off, so bad JSON arrives as a discarded value. The order
    // matters: the key must be known to exist before the const operator[] reads it.
    if (json.is_discarded() || !json.is_object() || !json.contains("localizations") || !json["localizations"].is_array()) {
        throw std::runtime_error("[Quorin User Consent Manager] UserConsentLocalization is malformed");
    }
    UserConsentLocalization localization;
    for (const auto& record : json["localizations"]) {
        UserConsentLanguage language;
        // A missing field becomes an empty text and the record is still added.
        language.languageIso = record.value("languageIso", "");
        language.GDPRDescription = record.value("GDPRDescription", "");
        language.GDPRAcceptButton = record.value("GDPRAcceptButton", "");
        language.GDPRHeader = record.value("GDPRHeader", "");
        language.GDPRTermsButton = record.value("GDPRTermsButton", "");
        language.GDPRPrivacyButton = record.value("GDPRPrivacyButton", "");
        localization.localizations.push_back(std::move(language));
    }
    return localization;
}

namespace {
// The desktop names Hebrew "he" while the Hebrew record keeps the older code "iw" ("iw-IL"): both are Hebrew.
std::string HebrewAsRecorded(const std::string& code)
{
    // The hyphen in the prefix test keeps longer codes that merely start with "he" unchanged.
    // "he-il" becomes "iw-il", which matches the lower-cased "iw-IL".
    if (code == "he" || code.rfind("he-", 0) == 0) {
        return "iw" + code.substr(2);
    }
    return code;
}
} // namespace

int UserConsentLocalization::Choose(const std::string& code) const
{
    // Two passes let an exact match win over an earlier record of the same language. With "en-GB"
    // before "en-US", "en-us" picks the second record, while "en-au" falls through to the first.
    for (std::size_t i = 0; i < localizations.size(); ++i) {
        if (Lower(localizations[i].languageIso) == code) {
            return static_cast<int>(i);
        }
    }
    for (std::size_t i = 0; i < localizations.size(); ++i) {
        if (Lower(LanguagePart(localizations[i].languageIso)) == LanguagePart(code)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void UserConsentLocalization::DetectLanguage(const std::string& deviceLocale)
{
    std::string code = deviceLocale;
    Engine::Core::Log::Debug("[Quorin User Consent Manager] Device lang: {}", code);
    std::vector<std::string> parts;
    std::stringstream stream(code);
    for (std::string part; std::getline(stream, part, '-');) {
        parts.push_back(part);
    }
    // "sr-Latn-RS" is cut to "sr-Latn"; codes of one or two parts stay whole.
    if (parts.size() >= 3) {
        code = parts[0] + "-" + parts[1];
    }
    code = HebrewAsRecorded(Lower(code));
    Engine::Core::Log::Debug("[Quorin User Consent Manager] Lang ISO {}", code);
    currentLanguage = code;
    currentLanguageIndex = Choose(code);
    if (currentLanguageIndex < 0) {
        Engine::Core::Log::Error("[Quorin User Consent Manager] Can't find language with iso {}!", code);
        // If English is absent too, the index stays -1 and GetLocalization throws.
        currentLanguage = EnglishIso;
        currentLanguageIndex = Choose(Lower(currentLanguage));
    }
}

const UserConsentLanguage& UserConsentLocalization::GetLocalization() const
{
    const int index = Choose(Lower(currentLanguage));
    if (index < 0) {
        throw std::runtime_error("[Quorin User Consent Manager] Can't find language with iso " + currentLanguage + "!");
    }
    // The reference points into localizations, so it is invalid once that vector reallocates.
    return localizations[static_cast<std::size_t>(index)];
}

void UserConsentLocalization::SetLanguage(const std::string& languageIso)
{
    const int index = Choose(HebrewAsRecorded(Lower(languageIso)));
    if (index >= 0) {
        // Stores the record's own spelling, so "he-IL" is kept as "iw-IL". An unknown code leaves
        // the current language unchanged.
        currentLanguage = localizations[static_cast<std::size_t>(index)].languageIso;
    }
}

int UserConsentLocalization::AndroidApiVersion(const std::string& operatingSystem)
{
    std::stringstream stream(operatingSystem);
    for (std::string piece; std::getline(stream, piece, ' ');) {
        if (Lower(piece).rfind("api-", 0) == 0) {
            int value = -1;
            const auto digits = piece.substr(4);
            // The number must fill the rest of the piece: "API-29" gives 29, "API-29a" gives -1.
            // The first piece with the prefix decides, and later ones are not tried.
            const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
            if (error == std::errc() && end == digits.data() + digits.size()) {
                Engine::Core::Log::Debug("[Quorin User Consent Manager] Android system ver: {}", value);
                return value;
            }
            return -1;
        }
    }
    return -1;
}

} // namespace Permisa
