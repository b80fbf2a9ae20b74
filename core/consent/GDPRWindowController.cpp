/*
 * Fills a consent dialog for one language and answers its three buttons. GdprDialogTexts::From
 * collects the strings and language flags, and Initialize applies them to the widgets and keeps
 * the accept callback, the links and the platform pointer. Awake attaches the click listeners,
 * which read those kept values when a click comes. Both link buttons go through OpenLink, which
 * filters the address before the platform sees it. Widget pointers are tested before use, so a
 * scene may leave some of them unset.
 */
#include "core/consent/GDPRWindowController.h"

#include "core/consent/HindiBlockController.h"
#include "core/consent/UserConsentLocalization.h"
#include "core/consent/UserConsentManager.h"
#include "engine/platform/IPlatformServices.h"
#include "engine/scene/GameObject.h"
#include "engine/serialize/FieldVisitor.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Permisa {

// The strings are copied, so the result keeps its language even if the localization changes later.
// fromSettings selects the wording of the five texts; the three flags do not depend on it.
GdprDialogTexts GdprDialogTexts::From(const UserConsentLocalization& localization, const std::string& companyName,
                                      bool fromSettings)
{
    GdprDialogTexts texts;
    texts.Header = localization.GetGDPRHeaderLocalized(fromSettings);
    texts.Description = localization.GetGDPRDescriptionLocalized(companyName, fromSettings);
    texts.Terms = localization.GetGDPRTermsButtonTextLocalized(fromSettings);
    texts.Privacy = localization.GetGDPRPrivacyButtonTextLocalized(fromSettings);
    texts.Accept = localization.GetAcceptText(fromSettings);
    texts.IsHindi = localization.GetIsHindi();
    texts.Overflow = localization.IsOverflowRequired();
    texts.IsThai = localization.GetIsThai();
    return texts;
}

// The keys are plain strings separate from the member names, so renaming a member does not rename
// its key.
void GDPRWindowController::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor("HeaderText", _headerText);
    visitor("GdprText", _gdprText);
    visitor("TermsText", _termsText);
    visitor("PrivacyText", _privacyText);
    visitor("AcceptText", _acceptText);
    visitor("AcceptButton", _acceptButton);
    visitor("TermsButton", _termsButton);
    visitor("PrivacyButton", _privacyButton);
    visitor("LogoImage", _logoImage);
    visitor("SharkImage", _sharkImage);
    visitor("IsoIosText", _isoIosText);
    visitor("HindiBlockController", _hindiBlockController);
    visitor("ThaiFont", _thaiFont);
    visitor("HindiFontChankaya", _hindiFontChankaya);
    visitor("DefaultFont", _defaultFont);
}

// The listeners capture this and look up the callback and links at click time, so they can be
// attached before Initialize has supplied them.
void GDPRWindowController::Awake()
{
    if (_acceptButton != nullptr) {
        _acceptButton->OnClick.AddListener([this] { OnAccept(); });
    }
    if (_termsButton != nullptr) {
        _termsButton->OnClick.AddListener([this] { OnTerms(); });
    }
    if (_privacyButton != nullptr) {
        _privacyButton->OnClick.AddListener([this] { OnPrivacy(); });
    }
}

// Expects a freshly created dialog: a later call in another language would neither show the main
// text again after Hindi nor clear BestFit after Thai. The platform pointer is kept but not owned,
// so it must stay valid as long as the link buttons can be clicked.
void GDPRWindowController::Initialize(std::function<void()> accept, const GdprDialogTexts& texts, std::string termsLink,
                                      std::string privacyLink, const std::string& companyName, const std::string& companyLogo,
                                      const std::string& sharkLogo, Engine::Platform::IPlatformServices* platform,
                                      bool developmentBuild)
{
    _accept = std::move(accept);
    _termsLink = std::move(termsLink);
    _privacyLink = std::move(privacyLink);
    _platform = platform;
    if (_logoImage != nullptr) {
        // No logo configured: no picture at all rather than an empty square.
        _logoImage->Sprite.Address = companyLogo;
        _logoImage->GetGameObject().SetActive(!companyLogo.empty());
    }
    if (_sharkImage != nullptr) {
        _sharkImage->Sprite.Address = sharkLogo;
        _sharkImage->GetGameObject().SetActive(!sharkLogo.empty());
    }
    // Pairs each widget with a pointer into texts, which outlives this array, so one loop can do
    // the null check for all five.
    const std::pair<Engine::Ui::Text*, const std::string*> fields[] = {{_headerText, &texts.Header},
                                                                       {_gdprText, &texts.Description},
                                                                       {_termsText, &texts.Terms},
                                                                       {_privacyText, &texts.Privacy},
                                                                       {_acceptText, &texts.Accept}};
    for (const auto& [text, value] : fields) {
        if (text != nullptr) {
            // The legacy Hindi font (which draws UnicodeToKruti's glyph codes) is not shipped: Hindi texts stay
            // Unicode Devanagari, which the text renderer draws with a Devanagari font and shapes.
            text->SetText(*value);
        }
    }
    // Hindi: the header and the three button texts (the main text is hidden). Thai: all five texts.
    const Engine::Serialize::AssetAddress& font = texts.IsHindi ? _hindiFontChankaya : texts.IsThai ? _thaiFont : _defaultFont;
    // Hindi is tested before Thai in the choice above, so its font would win if both flags were
    // set. The main text is handled separately because Hindi leaves its font alone.
    for (auto* text : {_headerText, _termsText, _privacyText, _acceptText}) {
        if (text != nullptr) {
            text->Font = font;
        }
    }
    if (_gdprText != nullptr && !texts.IsHindi) {
        _gdprText->Font = font;
    }
    // The main text gives way to the company block here, and SetCompanyName then picks the short
    // or long variant of that block.
    if (texts.IsHindi) {
        if (_hindiBlockController != nullptr) {
            _hindiBlockController->GetGameObject().SetActive(true);
            _hindiBlockController->SetCompanyName(companyName);
        }
        if (_gdprText != nullptr) {
            _gdprText->GetGameObject().SetActive(false);
        }
    } else if (texts.IsThai) {
        // maxSize is only a ceiling: with 80, a text that fits its box at 50 is drawn no larger
        // than the box allows.
        const auto bestFit = [](Engine::Ui::Text* text, float maxSize) {
            if (text != nullptr) {
                text->BestFit = true;
                text->MaxSize = maxSize;
            }
        };
        bestFit(_headerText, 80.0f);
        bestFit(_acceptText, 80.0f);
        bestFit(_gdprText, 60.0f);
        // Size 80 for the two link buttons; at a fixed 80 Thai runs past this dialog's buttons, so it is
        // the ceiling of a best fit to the button like the header's.
        for (auto* text : {_termsText, _privacyText}) {
            if (text != nullptr) {
                text->FontSize = 80.0f;
            }
        }
        bestFit(_termsText, 80.0f);
        bestFit(_privacyText, 80.0f);
    }
    // Stands outside the branches above because it must cover Thai as well as the default
    // languages, whatever state the scene left the block in.
    if (!texts.IsHindi && _hindiBlockController != nullptr) {
        _hindiBlockController->GetGameObject().SetActive(false);
    }
    if (texts.Overflow && _gdprText != nullptr) {
        // Right-to-left lines are already in their visual order: wrapping them again would scramble them.
        _gdprText->WordWrap = false;
    }
    // In other builds the object keeps the active state it already had.
    if (developmentBuild && _isoIosText != nullptr) {
        _isoIosText->SetActive(false);
    }
}

// Runs the stored callback at most once for each Initialize, so a second click on the button does
// nothing.
void GDPRWindowController::OnAccept()
{
    if (_accept) {
        // The callback is moved to a local first, so it stays alive while it runs even if it
        // closes this dialog or stores a new callback.
        auto accept = std::move(_accept);
        // A moved-from std::function is not guaranteed to be empty, so it is cleared explicitly
        // for the test above to work on the next click.
        _accept = nullptr;
        accept();
    }
}

// The result of OpenLink is dropped, so a refused address shows up only as a logged warning.
void GDPRWindowController::OnTerms()
{
    OpenLink(_platform, _termsLink);
}

void GDPRWindowController::OnPrivacy()
{
    OpenLink(_platform, _privacyLink);
}

// Returns true only if the address passes the check, a platform is present and its OpenUrl reports
// success. The address is checked first, so a bad one is logged even when platform is null.
bool GDPRWindowController::OpenLink(Engine::Platform::IPlatformServices* platform, const std::string& link)
{
    if (!Engine::Platform::IsOpenableUrl(link)) {
        UserConsentManager::LogWarning("Refused to open a link that is not http or https: " + link);
        return false;
    }
    return platform != nullptr && platform->OpenUrl(link);
}

} // namespace Permisa
