#pragma once

#include "engine/scene/Component.h"
#include "engine/serialize/AssetAddress.h"

#include <functional>
#include <string>

namespace Engine::Platform {
class IPlatformServices;
}
namespace Engine::Scene {
class GameObject;
}
namespace Engine::Ui {
class Button;
class Image;
class Text;
}

namespace Permisa {

class HindiBlockController;
class UserConsentLocalization;

struct GdprDialogTexts {
    std::string Header;
    std::string Description;
    std::string Terms;
    std::string Privacy;
    std::string Accept;
    bool IsHindi = false;
    bool Overflow = false;
    bool IsThai = false;

    // The chosen language's five texts (the description for `companyName`) and its flags.
    [[nodiscard]] static GdprDialogTexts From(const UserConsentLocalization& localization, const std::string& companyName,
                                bool fromSettings);
};

// The package's GDPR dialog: five texts, two logos, an accept button and two links. Each language has
// its typeface (font asset addresses): Thai texts use ThaiFont and fit their boxes (header and accept
// best-fit up to 80, the main text up to 60, the buttons at 80); Hindi texts use HindiFontChankaya and show
// the company block instead of the main text; every other language uses DefaultFont. Right-to-left
// languages let the main text run on instead of wrapping (Overflow).
class GDPRWindowController final : public Engine::Scene::Component {
public:
    void Initialize(std::function<void()> accept, const GdprDialogTexts& texts, std::string termsLink,
                    std::string privacyLink, const std::string& companyName, const std::string& companyLogo,
                    const std::string& sharkLogo, Engine::Platform::IPlatformServices* platform, bool developmentBuild);

    void OnAccept();
    void OnTerms();
    void OnPrivacy();

    // Opens an address only when it is http or https; anything else is logged and refused.
    static bool OpenLink(Engine::Platform::IPlatformServices* platform, const std::string& link);

    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

protected:
    void Awake() override;

private:
    Engine::Ui::Text* _headerText = nullptr;
    Engine::Ui::Text* _gdprText = nullptr;
    Engine::Ui::Text* _termsText = nullptr;
    Engine::Ui::Text* _privacyText = nullptr;
    Engine::Ui::Text* _acceptText = nullptr;
    Engine::Ui::Button* _acceptButton = nullptr;
    Engine::Ui::Button* _termsButton = nullptr;
    Engine::Ui::Button* _privacyButton = nullptr;
    Engine::Ui::Image* _logoImage = nullptr;
    Engine::Ui::Image* _sharkImage = nullptr;
    Engine::Scene::GameObject* _isoIosText = nullptr;
    HindiBlockController* _hindiBlockController = nullptr;
    Engine::Serialize::AssetAddress _thaiFont;
    Engine::Serialize::AssetAddress _hindiFontChankaya;
    Engine::Serialize::AssetAddress _defaultFont;

    std::function<void()> _accept;
    std::string _termsLink;
    std::string _privacyLink;
    Engine::Platform::IPlatformServices* _platform = nullptr;
};

} // namespace Permisa
