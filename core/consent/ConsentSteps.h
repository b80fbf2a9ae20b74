#pragma once

#include "engine/async/Task.h"

#include <string>

namespace Permisa {

class UserConsentContext;
class UserConsentLocalization;
class UserConsentManager;
class UserConsentSettings;

// The other mobile platform's tracking authorisation answers.
enum class ATTManagerAuthorizationStatus : int { NotDetermined = 0, Authorised = 1, Denied = 2, Restricted = 3 };

// One step of the consent flow.
class BaseStep {
public:
    virtual ~BaseStep() = default;
    virtual bool IsStepReadyToDo(const UserConsentContext& context) const = 0;
    virtual Engine::Async::Task<> DoStep(UserConsentManager& manager, UserConsentSettings& settings,
                                         UserConsentLocalization& localization, UserConsentContext& context) = 0;
    // The step's full type name, for the flow's log.
    virtual std::string TypeName() const = 0;
};

// Configures and starts the consent-management service without waiting for it.
class InitStep final : public BaseStep {
public:
    bool IsStepReadyToDo(const UserConsentContext&) const override { return true; }
    Engine::Async::Task<> DoStep(UserConsentManager& manager, UserConsentSettings& settings,
                                 UserConsentLocalization& localization, UserConsentContext& context) override;
    std::string TypeName() const override { return "Permisa.Steps.InitStep"; }
};

// The package's own GDPR dialog, unless an answer is stored.
class GdprStep final : public BaseStep {
public:
    bool IsStepReadyToDo(const UserConsentContext&) const override { return true; }
    Engine::Async::Task<> DoStep(UserConsentManager& manager, UserConsentSettings& settings,
                                 UserConsentLocalization& localization, UserConsentContext& context) override;
    std::string TypeName() const override { return "Permisa.Steps.GdprStep"; }
};

// Waits up to 20 s for the service, then shows its banner where the location asks for it.
class CmpStep final : public BaseStep {
public:
    static constexpr float MaxTimeWaitingCmp = 20.0f;

    bool IsStepReadyToDo(const UserConsentContext&) const override { return true; }
    Engine::Async::Task<> DoStep(UserConsentManager& manager, UserConsentSettings& settings,
                                 UserConsentLocalization& localization, UserConsentContext& context) override;
    std::string TypeName() const override { return "Permisa.Steps.CmpStep"; }

private:
    // Counted once per process: never reset.
    float _timeWaitingCmpStep = 0.0f;
};

// The banner on demand, from a settings screen.
class SettingsCmpStep final : public BaseStep {
public:
    bool IsStepReadyToDo(const UserConsentContext& context) const override;
    Engine::Async::Task<> DoStep(UserConsentManager& manager, UserConsentSettings& settings,
                                 UserConsentLocalization& localization, UserConsentContext& context) override;
    std::string TypeName() const override { return "Permisa.Steps.SettingsCmpStep"; }

    static bool isShowing;
};

// The other mobile platform's tracking question; never runs here.
class AttStep final : public BaseStep {
public:
    bool IsStepReadyToDo(const UserConsentContext&) const override { return false; }
    Engine::Async::Task<> DoStep(UserConsentManager& manager, UserConsentSettings& settings,
                                 UserConsentLocalization& localization, UserConsentContext& context) override;
    std::string TypeName() const override { return "Permisa.Steps.AttStep"; }
};

// The other mobile platform's tracking prompt shown ahead of time (ShowAtt); never runs here.
class PrewarmedAttStep final : public BaseStep {
public:
    bool IsStepReadyToDo(const UserConsentContext&) const override { return false; }
    Engine::Async::Task<> DoStep(UserConsentManager& manager, UserConsentSettings& settings,
                                 UserConsentLocalization& localization, UserConsentContext& context) override;
    std::string TypeName() const override { return "Permisa.Steps.PrewarmedAttStep"; }
    ATTManagerAuthorizationStatus AttConsent() const { return _attConsent; }

private:
    ATTManagerAuthorizationStatus _attConsent = ATTManagerAuthorizationStatus::NotDetermined;
};

} // namespace Permisa
