/*
 * Gathers what is known about consent during one run so that the steps and UserConsentManager can
 * share it. The flags start false and can be set but not cleared here, while the answers that
 * outlast the run are reached through Preferences.
 */
#pragma once

#include "core/consent/ICmpService.h"

#include <optional>
#include <vector>

namespace Engine::Prefs {
class Preferences;
}

namespace Permisa {

// The run's consent state and the three stored answers.
class UserConsentContext {
public:
    // Public because UserConsentManager::RemoveConsent deletes this key directly through
    // Preferences.
    static constexpr const char* PrefsConsentKey = "cons";
    static constexpr const char* PrefsAttKey = "consatt";
    static constexpr const char* PrefsCmpKey = "conscmp";

    // Only a reference is kept, so the Preferences object must outlive this context.
    explicit UserConsentContext(Engine::Prefs::Preferences& preferences) : _preferences(preferences) {}

    std::vector<CmpConsent> CmpConsents;
    // Empty until a status is assigned, which the manager's CMP checks read as not ready.
    std::optional<Permisa::CmpReadyStatus> CmpReadyStatus;
    bool CmpInitializationError = false;

    bool IsAttShownThisTime() const { return isAttShownThisTime; }
    bool IsGdprShownThisTime() const { return isGdprShownThisTime; }
    bool IsCmpShownThisTime() const { return isCmpShownThisTime; }
    void SetAttShownThisTime() { isAttShownThisTime = true; }
    void SetGdprShownThisTime() { isGdprShownThisTime = true; }
    void SetCmpShownThisTime() { isCmpShownThisTime = true; }

    bool AttEverAnswered() const;
    bool GdprEverAnswered() const;
    bool CmpEverShown() const;
    bool GdprConsent() const;
    void SetGdprConsent(bool consent);
    void SetAttAnswered();
    void SetCmpAnswered();
    void ResetCmpAnswered();

private:
    Engine::Prefs::Preferences& _preferences;
    bool isAttShownThisTime = false;
    bool isGdprShownThisTime = false;
    bool isCmpShownThisTime = false;

    void Write(const char* key, bool present);
};

} // namespace Permisa
