/*
 * Turns the consent package's JSON text into a settings object and answers whether a country code
 * is on its list. Missing keys fall back to empty values, while malformed text, a wrongly typed
 * value or an unknown step kind ends in std::runtime_error, so a caller gets complete settings or
 * none.
 */
#include "core/consent/UserConsentSettings.h"

#include "core/consent/ConsentSteps.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace Permisa {

std::shared_ptr<UserConsentSettings> UserConsentSettings::FromJsonText(const std::string& text)
{
    // With exceptions turned off, a syntax error yields a discarded value, which the next check
    // rejects together with arrays and plain values.
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        throw std::runtime_error("[Quorin User Consent Manager] UserConsentSettings is not a JSON object");
    }
    auto settings = std::make_shared<UserConsentSettings>();
    // value() uses its default only for an absent key; a key of the wrong type, null included,
    // throws a json exception, rethrown below as std::runtime_error.
    try {
        settings->cmpSettingsId = json.value("cmpSettingsId", "");
        settings->termsLink = json.value("termsLink", "");
        settings->privacyLink = json.value("privacyLink", "");
        settings->companyName = json.value("companyName", "");
        settings->companyLogo = json.value("companyLogo", "");
        settings->sharkLogo = json.value("sharkLogo", "");
        settings->popupTemplate = json.value("popupTemplate", "");
        settings->supportedCountryCodes = json.value("supportedCountryCodes", std::vector<std::string>{});
        // The order of the names becomes the order of the steps, and a repeated name adds another
        // step.
        for (const auto& kind : json.value("steps", std::vector<std::string>{})) {
            if (kind == "GdprStep") {
                settings->steps.push_back(std::make_shared<GdprStep>());
            } else if (kind == "CmpStep") {
                settings->steps.push_back(std::make_shared<CmpStep>());
            } else if (kind == "AttStep") {
                settings->steps.push_back(std::make_shared<AttStep>());
            } else {
                throw std::runtime_error("[Quorin User Consent Manager] unknown consent step " + kind);
            }
        }
    } catch (const nlohmann::json::exception& error) {
        throw std::runtime_error(std::string("[Quorin User Consent Manager] UserConsentSettings: ") + error.what());
    }
    // These three steps exist whatever "steps" lists and are not part of that list.
    settings->initStep = std::make_shared<InitStep>();
    settings->settingsCmpStep = std::make_shared<SettingsCmpStep>();
    settings->prewarmedAttPermisaStep = std::make_shared<PrewarmedAttStep>();
    return settings;
}

bool UserConsentSettings::IsCmpCountry(const std::string& locationCountryCode) const
{
    // Only the argument is lowercased, so the list must hold lowercase codes: "DE" becomes "de"
    // and matches the entry "de".
    std::string lower = locationCountryCode;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return std::find(supportedCountryCodes.begin(), supportedCountryCodes.end(), lower) != supportedCountryCodes.end();
}

} // namespace Permisa
