#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Permisa {

class BaseStep;
class InitStep;
class PrewarmedAttStep;
class SettingsCmpStep;

// The consent package's settings, read from the built-in resource "UserConsentSettings".
class UserConsentSettings {
public:
    std::string cmpSettingsId;
    std::string termsLink;
    std::string privacyLink;
    std::string companyName;
    std::string companyLogo;
    std::string sharkLogo;
    // The GDPR dialog's template address.
    std::string popupTemplate;
    std::vector<std::string> supportedCountryCodes;
    std::shared_ptr<InitStep> initStep;
    std::shared_ptr<PrewarmedAttStep> prewarmedAttPermisaStep;
    std::shared_ptr<SettingsCmpStep> settingsCmpStep;
    std::vector<std::shared_ptr<BaseStep>> steps;

    // {"steps": ["GdprStep", "CmpStep", "AttStep"], ...}; throws std::runtime_error when malformed or
    // when a step kind is unknown.
    static std::shared_ptr<UserConsentSettings> FromJsonText(const std::string& text);

    bool IsCmpCountry(const std::string& locationCountryCode) const;
};

} // namespace Permisa
