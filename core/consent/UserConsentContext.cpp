/*
 * Keeps the consent answers as integer preferences in which the presence of a key means answered.
 * The setters go through Write, which saves at once.
 */
#include "core/consent/UserConsentContext.h"

#include "engine/prefs/Preferences.h"

namespace Permisa {

bool UserConsentContext::AttEverAnswered() const
{
    return _preferences.HasKey(PrefsAttKey);
}

bool UserConsentContext::GdprEverAnswered() const
{
    return _preferences.HasKey(PrefsConsentKey);
}

bool UserConsentContext::CmpEverShown() const
{
    return _preferences.HasKey(PrefsCmpKey);
}

// Needs a stored value above 0, whereas GdprEverAnswered accepts the key with any value.
bool UserConsentContext::GdprConsent() const
{
    return _preferences.GetInt(PrefsConsentKey, 0) > 0;
}

// False is not stored as 0 but removes the key, so after SetGdprConsent(false) GdprEverAnswered
// returns false as well.
void UserConsentContext::Write(const char* key, bool present)
{
    if (present) {
        _preferences.SetInt(key, 1);
    } else {
        _preferences.DeleteKey(key);
    }
    _preferences.Save();
}

void UserConsentContext::SetGdprConsent(bool consent)
{
    Write(PrefsConsentKey, consent);
}

void UserConsentContext::SetAttAnswered()
{
    Write(PrefsAttKey, true);
}

void UserConsentContext::SetCmpAnswered()
{
    Write(PrefsCmpKey, true);
}

void UserConsentContext::ResetCmpAnswered()
{
    Write(PrefsCmpKey, false);
}

} // namespace Permisa
