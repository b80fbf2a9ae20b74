/*
 * Runs the consent flow from stored preferences and JSON resources to the banner, the saved answer
 * and the dialog's widgets, without a real window or consent service. The flow tests install
 * in-memory resources and a simulated service into the static UserConsentManager, then step the
 * application frame by frame until the finish callback arrives. Install() comes before Instance(),
 * and Reset() before another Install() in the same test. The text tests call the localization
 * classes directly, and the component tests build object trees from JSON and look at the resulting
 * texts, fonts and active flags.
 */
#include "core/config/IBuiltInResources.h"
#include "engine/scene/WeakRef.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UiTypes.h"
#include "engine/ui/Text.h"
#include "engine/serialize/ObjectTree.h"
#include "core/CoreTypes.h"
#include "core/consent/SettingsCMPMainThreadCallbackDispatcher.h"
#include "core/consent/HindiBlockController.h"
#include "core/consent/TestUserConsent.h"
#include "engine/ui/Button.h"
#include "core/consent/ConsentSteps.h"
#include "core/consent/GDPRWindowController.h"
#include "core/consent/SimulatedCmpService.h"
#include "core/consent/UserConsentLanguage.h"
#include "core/consent/UserConsentLocalization.h"
#include "core/consent/UserConsentManager.h"
#include "engine/app/Application.h"
#include "engine/app/HeadlessBackend.h"
#include "engine/core/Log.h"
#include "engine/platform/RecordingPlatformServices.h"
#include "engine/prefs/MemoryPreferencesBackend.h"
#include "engine/prefs/Preferences.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include <map>

namespace {

using namespace Permisa;

// Holds resource files in memory. A path without an entry gives nullopt, so a test makes a file
// missing by erasing its key.
class MapResources final : public Orv::Core::IBuiltInResources {
public:
    // The transparent comparator lets find() take the string_view path without building a
    // std::string.
    std::map<std::string, std::string, std::less<>> Files;
    std::optional<std::vector<std::uint8_t>> LoadBytes(std::string_view path) const override
    {
        auto it = Files.find(path);
        if (it == Files.end()) {
            return std::nullopt;
        }
        return std::vector<std::uint8_t>(it->second.begin(), it->second.end());
    }
};

// Just the en-US record is complete. Its stray spaces test trimming and <companyname> tests the
// substitution. German has a header alone, and the Hebrew header uses Latin letters so that a
// reversal is easy to see.
constexpr const char* English = R"({"localizations": [
  {"languageIso": "en-US", "GDPRHeader": " Privacy ", "GDPRDescription": "<companyname> keeps your data. ",
   "GDPRTermsButton": "Terms of Use", "GDPRPrivacyButton": "Our Privacy Policy", "GDPRAcceptButton": "Accept "},
  {"languageIso": "de-DE", "GDPRHeader": "Datenschutz"},
  {"languageIso": "iw-IL", "GDPRHeader": "ab cd"}]})";

// One localization object is carried through the test, so each text check depends on the last
// DetectLanguage or SetLanguage call above it.
TEST(UserConsentTextsTest, LanguageChoiceAndTheTextRules)
{
    auto localization = UserConsentLocalization::FromJsonText(English);
    // The code is cut to its first two parts in lower case, "de-latn". No record has that name, so
    // the match falls to the "de" part and finds de-DE.
    localization.DetectLanguage("de-Latn-AT");
    EXPECT_EQ(localization.GetCurrentLanguage(), "de-latn");
    EXPECT_EQ(localization.GetGDPRHeaderLocalized(false), "Datenschutz") << "by language part";
    {
        Engine::Core::LogCapture log;
        // An empty code logs an error and falls back to the English record, although German was
        // current just before.
        localization.DetectLanguage("");
        EXPECT_TRUE(log.Contains(Engine::Core::LogLevel::Error, "Can't find language with iso !"));
    }
    EXPECT_EQ(localization.GetGDPRHeaderLocalized(false), "Privacy");
    EXPECT_EQ(localization.GetGDPRDescriptionLocalized("Orv Studio", false), "Orv Studio keeps your data.");
    EXPECT_EQ(localization.GetGDPRTermsButtonTextLocalized(false), "Terms of Use") << "17 characters stay on one line";
    // This text has 18 characters and is broken at its last space, while "Terms of Use" with 12
    // stays whole.
    EXPECT_EQ(localization.GetGDPRPrivacyButtonTextLocalized(false), "Our Privacy\nPolicy");
    // Trimmed before the break, so a trailing space never takes it.
    const std::pair<const char*, const char*> buttons[] = {{"Terms and Conditions ", "Terms and\nConditions"},
                                                           {" Our Privacy Policy\t", "Our Privacy\nPolicy"},
                                                           {"ABCDEFGHIJKLMNOPQR\t", "ABCDEFGHIJKLMNOPQR"},
                                                           {"Terms of Use ", "Terms of Use"}};
    // The third text still has 18 letters after trimming but no space left to break at, so it
    // comes back in one piece.
    for (const auto& [text, shown] : buttons) {
        EXPECT_EQ(UserConsentLanguage::BreakButtonText(text), shown) << text;
    }
    // Codes match whatever their case. Hebrew text comes back reversed, so "ab cd" becomes "dc
    // ba".
    localization.SetLanguage("IW-il");
    EXPECT_EQ(localization.GetGDPRHeaderLocalized(false), "dc ba");
    // The desktop's "he-IL" is the Hebrew record.
    localization.DetectLanguage("he-IL");
    EXPECT_EQ(localization.GetGDPRHeaderLocalized(false), "dc ba");
    // Back to English first, so that the Hebrew header below must come from the short code "he"
    // and not from the step before.
    localization.DetectLanguage("en-US");
    localization.SetLanguage("he");
    EXPECT_EQ(localization.GetGDPRHeaderLocalized(false), "dc ba");
    {
        // Hebrew takes the package's own four lines, with the configured company in place of its own.
        UserConsentLanguage hebrew;
        hebrew.languageIso = "iw-IL";
        hebrew.GDPRDescription = "unused";
        const std::string description = hebrew.Description("Orv Studio", false);
        // The company name must still read forwards inside the right-to-left text.
        EXPECT_NE(description.find("Orv Studio"), std::string::npos);
        EXPECT_EQ(description.find("unused"), std::string::npos);
        // Three line breaks separate the four lines.
        EXPECT_EQ(std::count(description.begin(), description.end(), '\n'), 3);
    }
    // The whole string is reversed letter by letter, so the two words change places as well. Each
    // Hebrew letter takes two bytes in UTF-8, and a reversal by bytes would break them.
    EXPECT_EQ(TextRtlConverter::SwitchRTL("שלום עולם"), "םלוע םולש");
    // The number after "API-" is taken, not the 10 of the system version before it.
    EXPECT_EQ(UserConsentLocalization::AndroidApiVersion("Android OS 10 / API-29 (QQ3A)"), 29);
}

TEST(UserConsentTextsTest, OnlyHttpAndHttpsLinksOpen)
{
    Engine::Platform::RecordingPlatformServices platform;
    // The empty string has no scheme at all and is refused like the foreign schemes.
    for (const char* refused : {"javascript:alert(1)", "file:///etc/passwd", "ftp://example.com", ""}) {
        EXPECT_FALSE(GDPRWindowController::OpenLink(&platform, refused)) << refused;
    }
    EXPECT_TRUE(GDPRWindowController::OpenLink(&platform, "https://example.com/terms"));
    EXPECT_TRUE(GDPRWindowController::OpenLink(&platform, "http://example.com/privacy"));
}

class ConsentFlowTest : public ::testing::Test {
protected:
    // Runs before each test body, so a test can still replace or erase a file before it calls
    // Install().
    void SetUp() override
    {
        resources.Files["UserConsentLocalization.json"] = English;
        resources.Files["UserConsentSettings.json"] = R"({"cmpSettingsId": "id", "supportedCountryCodes": ["de"],
            "popupTemplate": "UI/Consent/GdprDialog", "steps": ["GdprStep", "CmpStep", "AttStep"]})";
    }
    // The manager was given bare pointers to the fixture's members, so it is dropped here, before
    // they are destroyed.
    void TearDown() override { UserConsentManager::Reset(); }

    void Install() { UserConsentManager::Install({&prefs, &resources, nullptr, &cmp, nullptr, "en-US", false}); }
    // Starts the flow and steps it for at most the given number of frames. It does not clear
    // finished, so a second run in one test has to set it to 0 first.
    bool RunFlow(int frames)
    {
        UserConsentManager::Instance().StartFlow([this] { ++finished; });
        return Step(frames);
    }
    // Continues a flow that is already started. It stops early once the callback has come, and
    // comparing with exactly 1 also fails a flow that reports its end twice.
    bool Step(int frames)
    {
        for (int frame = 0; frame < frames && finished == 0; ++frame) {
            app.Step();
        }
        return finished == 1;
    }

    // Declared first and so destroyed last, after the preferences and the service. The service is
    // built on prefs and has to stay below it.
    Engine::App::Application app{std::make_unique<Engine::App::HeadlessBackend>()};
    Engine::Prefs::Preferences prefs{std::make_unique<Engine::Prefs::MemoryPreferencesBackend>()};
    MapResources resources;
    SimulatedCmpService cmp{prefs, SimulatedCmpService::Settings{}};
    int finished = 0;
};

TEST_F(ConsentFlowTest, WithConsentStoredTheBannerAnswersOnceAndASecondRunNeedsNone)
{
    // With this answer stored the GDPR step is skipped, so no dialog waits for a button that
    // nobody presses here.
    prefs.SetInt(UserConsentContext::PrefsConsentKey, 1);
    Install();
    Engine::Core::LogCapture log;
    ASSERT_TRUE(RunFlow(200));
    EXPECT_TRUE(log.Contains("Found GDPR consent, skip the step."));
    EXPECT_TRUE(log.Contains("Permisa.Steps.AttStep is skipped!"));
    EXPECT_EQ(cmp.BannersShown(), 1);
    EXPECT_EQ(prefs.GetInt(UserConsentContext::PrefsCmpKey), 1);

    // Plays the next start of the program: a new manager and a new service over the same prefs,
    // where the banner's answer is still stored.
    UserConsentManager::Reset();
    SimulatedCmpService second{prefs, SimulatedCmpService::Settings{}};
    UserConsentManager::Install({&prefs, &resources, nullptr, &second, nullptr, "en-US", false});
    // Left at 1, Step() would return true without running a single frame.
    finished = 0;
    ASSERT_TRUE(RunFlow(200));
    EXPECT_EQ(second.BannersShown(), 0) << "no consent to collect: the status's consents are applied";
    // The consents still reach the context although no banner was shown, because they come from
    // the service's status.
    EXPECT_EQ(UserConsentManager::Instance().Context().CmpConsents.size(), 2u);
}

TEST_F(ConsentFlowTest, OutsideTheListedCountriesNoBannerAndNoAnswerIsStored)
{
    prefs.SetInt(UserConsentContext::PrefsConsentKey, 1);
    SimulatedCmpService::Settings elsewhere;
    // The fixture's settings list just "de", so this country is outside them.
    elsewhere.CountryCode = "US";
    SimulatedCmpService usCmp{prefs, elsewhere};
    UserConsentManager::Install({&prefs, &resources, nullptr, &usCmp, nullptr, "en-US", false});
    ASSERT_TRUE(RunFlow(200));
    EXPECT_EQ(usCmp.BannersShown(), 0);
    // The key must be absent, not stored as 0: nobody was asked, so there is no answer to keep.
    EXPECT_FALSE(prefs.HasKey(UserConsentContext::PrefsCmpKey));
}

TEST_F(ConsentFlowTest, AServiceThatNeverBecomesReadyIsWaitedOutOnceFor20Seconds)
{
    prefs.SetInt(UserConsentContext::PrefsConsentKey, 1);
    SimulatedCmpService::Settings slow;
    // Far longer than the flow is willing to wait, so the service counts as never ready.
    slow.ReadyDelaySeconds = 1000.0;
    SimulatedCmpService never{prefs, slow};
    UserConsentManager::Install({&prefs, &resources, nullptr, &never, nullptr, "en-US", false});
    Engine::Core::LogCapture log;
    // At 60 frames a second this is 1140 frames or 19 s, and the flow must still be waiting.
    EXPECT_FALSE(RunFlow(60 * 19));
    // Up to 120 more frames put the end between 19 s and 21 s. If a later step waited for the
    // service all over again, the flow would overrun this.
    ASSERT_TRUE(Step(60 * 2)) << "finished within 21 s";
    EXPECT_TRUE(log.Contains("CMP step skipped because of timeout. Probably poor internet connection."));
}

TEST_F(ConsentFlowTest, SettingsWithoutAGdprOrCmpStepStopTheManager)
{
    // The CMP step is left out of the list, which is enough to stop the manager.
    resources.Files["UserConsentSettings.json"] = R"({"cmpSettingsId": "id", "steps": ["GdprStep"]})";
    Install();
    // Install() itself does not throw. The settings are judged when the manager is first asked
    // for.
    EXPECT_THROW(UserConsentManager::Instance(), std::runtime_error);
    resources.Files.erase("UserConsentSettings.json");
    // Drops the earlier installation, so the second case starts from the resources without a
    // settings file.
    UserConsentManager::Reset();
    Install();
    EXPECT_THROW(UserConsentManager::Instance(), std::runtime_error);
}

TEST_F(ConsentFlowTest, AMissingLocalizationIsReportedAsMissing)
{
    resources.Files.erase("UserConsentLocalization.json");
    Install();
    // Opened before Instance(), because the localization is loaded when the manager is created.
    Engine::Core::LogCapture log;
    (void)UserConsentManager::Instance();
    EXPECT_TRUE(log.Contains(Engine::Core::LogLevel::Error, "Resources/UserConsentLocalization.json"));
    // One missing file gives one clear message, without a second error that blames the language.
    EXPECT_FALSE(log.Contains("Can't find language"));
}

TEST_F(ConsentFlowTest, TheBannerOnDemandAndTheTrackingAnswers)
{
    prefs.SetInt(UserConsentContext::PrefsConsentKey, 1);
    Install();
    ASSERT_TRUE(RunFlow(200));
    ASSERT_EQ(cmp.BannersShown(), 1);
    auto& manager = UserConsentManager::Instance();
    // Steps frames until the task ends, for at most 200 frames. A task that fails or never ends
    // gives false, which stops the test at the ASSERT.
    const auto await = [&](Engine::Async::Task<> task) {
        for (int frame = 0; frame < 200 && !task.IsCompleted(); ++frame) {
            app.Step();
        }
        return task.IsCompletedSuccessfully();
    };
    Engine::Core::LogCapture log;
    // The start flow has already stored an answer, so this task ends without another banner.
    ASSERT_TRUE(await(manager.TryShowCmpIfNeverShown()));
    EXPECT_TRUE(log.Contains("Seems like it was shown or not ready, or not necessary!"));
    EXPECT_EQ(cmp.BannersShown(), 1) << "answered once already";

    ASSERT_TRUE(await(manager.ShowCmpFromSettings()));
    EXPECT_TRUE(log.Contains("Show CMP not from start flow!"));
    EXPECT_EQ(cmp.BannersShown(), 2) << "a settings button always shows it";

    // Forgets the answer, so the same call as above now takes the other branch and the count goes
    // from 2 to 3.
    manager.Context().ResetCmpAnswered();
    ASSERT_TRUE(await(manager.TryShowCmpIfNeverShown()));
    EXPECT_TRUE(log.Contains("Seems like it wasn't shown and ready!"));
    EXPECT_EQ(cmp.BannersShown(), 3);
    EXPECT_EQ(prefs.GetInt(UserConsentContext::PrefsCmpKey), 1);

    ASSERT_TRUE(await(manager.ShowAtt()));
    EXPECT_TRUE(log.Contains("ATT dialog is ignored on Linux"));
    std::vector<ATTManagerAuthorizationStatus> answers;
    // The answer arrives inside the call: no frame is stepped before answers is checked.
    UserConsentManager::CheckATTStatus([&](ATTManagerAuthorizationStatus status) { answers.push_back(status); });
    // A null callback is accepted and adds nothing to answers.
    UserConsentManager::CheckATTStatus(nullptr);
    EXPECT_EQ(answers, std::vector<ATTManagerAuthorizationStatus>{ATTManagerAuthorizationStatus::Authorised});
}

TEST_F(ConsentFlowTest, WithoutAReadyServiceTheSettingsBannerIsSkipped)
{
    SimulatedCmpService::Settings slow;
    slow.ReadyDelaySeconds = 1000.0;
    SimulatedCmpService never{prefs, slow};
    UserConsentManager::Install({&prefs, &resources, nullptr, &never, nullptr, "en-US", false});
    Engine::Core::LogCapture log;
    // No frame is stepped before the check, so the call must give up at once when the service is
    // not ready. The start flow, in contrast, waits about 20 s.
    auto task = UserConsentManager::Instance().ShowCmpFromSettings();
    EXPECT_TRUE(task.IsCompleted());
    EXPECT_EQ(never.BannersShown(), 0);
    EXPECT_TRUE(log.Contains("Permisa.Steps.SettingsCmpStep is skipped!"));
}

TEST(ConsentComponentsTest, HindiCompanyBlockByNameLengthAndTheMainThreadDispatcher)
{
    Engine::App::Application app(std::make_unique<Engine::App::HeadlessBackend>());
    // The JSON below names its components by string, so the types must be registered before the
    // tree is built.
    Orv::Core::RegisterCoreTypes();
    Engine::Ui::RegisterUiTypes();
    Engine::Serialize::BuildOptions options;
    options.File = "HindiBlock.json";
    options.AsTemplate = true;
    auto built = Engine::Serialize::ObjectTree::BuildTemplate(nlohmann::json::parse(R"({"name": "Block",
        "components": [{"type": "HindiBlockController", "ShortCompanyNameBlock": "Short", "LongCompanyNameBlock": "Long",
                        "ShortCompanyNameTextView": "Short", "LongCompanyNameTextView": "Long"}],
        "children": [{"name": "Short", "rect": true, "components": [{"type": "Text"}]},
                     {"name": "Long", "rect": true, "components": [{"type": "Text"}]}]})"), options);
    ASSERT_TRUE(built.Ok()) << (built.Errors.empty() ? std::string("unknown type") : built.Errors.front());
    auto& root = *built.TemplateObjects.front();
    auto* block = root.GetComponent<HindiBlockController>();
    ASSERT_NE(block, nullptr);
    auto* shortBlock = root.GetTransform().Find("Short");
    auto* longBlock = root.GetTransform().Find("Long");
    // The limit lies between 11 and 12 characters: "Orv Studios" has 11 and is short, and with the
    // "!" it has 12 and is long. The Hindi name has 13 code points.
    for (const auto& [name, isLong] : {std::pair<std::string, bool>{"Orv Studios", false}, {"Orv Studios!", true},
                                       {"ओर्व स्टूडियो", true}}) {
        // The same block takes all three names in turn, so each call must also switch off the part
        // that no longer fits.
        block->SetCompanyName(name);
        EXPECT_EQ(longBlock->GetGameObject().ActiveSelf(), isLong) << name;
        EXPECT_EQ(shortBlock->GetGameObject().ActiveSelf(), !isLong) << name;
        auto* shown = (isLong ? longBlock : shortBlock)->GetGameObject().GetComponent<Engine::Ui::Text>();
        EXPECT_EQ(shown->GetText(), name);
    }

    // The dispatcher calls back once, at the late update after it was made ready, then goes.
    auto& holder = Engine::Scene::GameObject::Create("Dispatcher");
    auto& dispatcher = holder.AddComponent<SettingsCMPMainThreadCallbackDispatcher>();
    std::vector<bool> results;
    dispatcher.SetCallback([&](bool result) { results.push_back(result); });
    // A callback alone is not enough: without the ready flag this frame must not call it.
    app.Step();
    EXPECT_TRUE(results.empty());
    // Becomes false when the object is destroyed, which lets the test ask about it without
    // touching a dead object.
    Engine::Scene::WeakRef<Engine::Scene::GameObject> alive(&holder);
    dispatcher.SetReadyToCallback(true);
    // The first frame delivers the result and the second proves that it is not delivered again.
    // From here on holder and dispatcher must not be used.
    app.Step();
    app.Step();
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_FALSE(alive) << "its object is destroyed after the call";
}

TEST(ConsentComponentsTest, TheDialogFollowsTheLanguageFlags)
{
    Engine::App::Application app(std::make_unique<Engine::App::HeadlessBackend>());
    Orv::Core::RegisterCoreTypes();
    Engine::Ui::RegisterUiTypes();
    // Reads the real dialog asset, so renaming one of the objects looked up below breaks this
    // test.
    std::ifstream in(std::string(ORV_ASSETS_DIR) + "/UI/Consent/GdprDialog.json");
    Engine::Serialize::BuildOptions options;
    options.File = "UI/Consent/GdprDialog.json";
    options.AsTemplate = true;
    struct Case {
        const char* Name;
        GdprDialogTexts Texts;
    };
    // The last three flags are IsHindi, Overflow and IsThai, in that order. Each case after the
    // first sets just one of them, so a difference can be traced to that flag.
    const Case cases[] = {{"plain", {"Privacy", "Text", "Terms", "Privacy", "Accept", false, false, false}},
                          {"overflow", {"Privacy", "Text", "Terms", "Privacy", "Accept", false, true, false}},
                          {"thai", {"Privacy", "Text", "Terms", "Privacy", "Accept", false, false, true}},
                          {"hindi", {"Privacy", "Text", "Terms", "Privacy", "Accept", true, false, false}}};
    // Kept as a string because reading uses the stream up, while each case parses the document
    // again.
    const std::string document(std::istreambuf_iterator<char>(in), {});
    for (const auto& c : cases) {
        // A new tree for each case, since Initialize() changes the widgets and those changes must
        // not leak into the next case.
        auto built = Engine::Serialize::ObjectTree::BuildTemplate(nlohmann::json::parse(document), options);
        ASSERT_TRUE(built.Ok()) << c.Name;
        auto& root = *built.TemplateObjects.front();
        auto* dialog = root.GetComponent<GDPRWindowController>();
        dialog->Initialize({}, c.Texts, "https://a", "https://b", "Orv Studio", "", "", nullptr, false);
        const auto text = [&](const char* path) {
            return root.GetTransform().Find(path)->GetGameObject().GetComponent<Engine::Ui::Text>();
        };
        // Overflow lets the main text run past its box, so word wrap goes off with it.
        EXPECT_EQ(text("Panel/Text")->WordWrap, !c.Texts.Overflow) << c.Name;
        EXPECT_EQ(text("Panel/Header")->BestFit, c.Texts.IsThai) << c.Name;
        // Thai text is fitted to its box with an upper limit: 80 for the header and the button
        // label, 60 for the main text. The label's plain font size is 80 too.
        if (c.Texts.IsThai) {
            EXPECT_EQ(text("Panel/Header")->MaxSize, 80.0f);
            EXPECT_EQ(text("Panel/Text")->MaxSize, 60.0f);
            EXPECT_EQ(text("Panel/Terms/Label")->FontSize, 80.0f);
            EXPECT_EQ(text("Panel/Terms/Label")->MaxSize, 80.0f);
        }
        // The Hindi block takes the place of the main text, so exactly one of the two is active.
        EXPECT_EQ(root.GetTransform().Find("Panel/HindiBlock")->GetGameObject().ActiveSelf(), c.Texts.IsHindi) << c.Name;
        EXPECT_EQ(root.GetTransform().Find("Panel/Text")->GetGameObject().ActiveSelf(), !c.Texts.IsHindi) << c.Name;
        EXPECT_FALSE(root.GetTransform().Find("Panel/Logo")->GetGameObject().ActiveSelf()) << "no logo, no square";
    }
}

TEST(ConsentComponentsTest, EachLanguageDrawsTheDialogInItsFace)
{
    Engine::App::Application app(std::make_unique<Engine::App::HeadlessBackend>());
    Orv::Core::RegisterCoreTypes();
    Engine::Ui::RegisterUiTypes();
    // A file that cannot be opened gives an empty string, and parsing that as JSON then throws.
    const auto read = [](const std::string& file) {
        std::ifstream in(std::string(ORV_ASSETS_DIR) + "/" + file);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string dialogDocument = read("UI/Consent/GdprDialog.json");
    auto localization = UserConsentLocalization::FromJsonText(read("Resources/UserConsentLocalization.json"));
    Engine::Serialize::BuildOptions options;
    options.File = "UI/Consent/GdprDialog.json";
    options.AsTemplate = true;
    const struct {
        const char* Locale;
        const char* Font;
        bool BestFit;
    } cases[] = {{"th-TH", "Fonts/Thai", true},
                 {"hi-IN", "Fonts/Devanagari", false},
                 {"en-US", "Fonts/Default", false},
                 {"de-DE", "Fonts/Default", false}};  // no German record: English
    for (const auto& c : cases) {
        // The localization object is shared by the cases, so each call must fully replace the
        // language of the case before.
        localization.DetectLanguage(c.Locale);
        auto built = Engine::Serialize::ObjectTree::BuildTemplate(nlohmann::json::parse(dialogDocument), options);
        ASSERT_TRUE(built.Ok()) << c.Locale;
        auto& root = *built.TemplateObjects.front();
        // From() takes both the texts and the language flags from the current language, so the
        // font and BestFit checks cover the way from the locale to the widget.
        root.GetComponent<GDPRWindowController>()->Initialize(
            {}, GdprDialogTexts::From(localization, "Orv Studio", false), "https://a", "https://b", "Orv Studio", "", "",
            nullptr, false);
        for (const char* path : {"Panel/Header", "Panel/Terms/Label", "Panel/Privacy/Label", "Panel/Accept/Label"}) {
            const auto* text = root.GetTransform().Find(path)->GetGameObject().GetComponent<Engine::Ui::Text>();
            EXPECT_EQ(text->Font->Address, c.Font) << c.Locale << " " << path;
            EXPECT_EQ(text->BestFit, c.BestFit) << c.Locale << " " << path;
            EXPECT_FALSE(text->GetText().empty()) << c.Locale << " " << path;
        }
        const auto& main = root.GetTransform().Find("Panel/Text")->GetGameObject();
        EXPECT_EQ(main.ActiveSelf(), std::string(c.Locale) != "hi-IN") << c.Locale;
        // For Hindi the main text is hidden, so its font is not checked.
        if (main.ActiveSelf()) {
            EXPECT_EQ(main.GetComponent<Engine::Ui::Text>()->Font->Address, c.Font) << c.Locale;
        }
    }
}

TEST_F(ConsentFlowTest, TheTestHarnessStartsAfreshAndOffersTheSettingsButtonOnlyWhenUseful)
{
    // One consent answer and one unrelated value are stored, to show that the harness clears both.
    prefs.SetInt(UserConsentContext::PrefsConsentKey, 1);
    prefs.SetString("progress", "level 3");
    Install();
    Orv::Core::RegisterCoreTypes();
    Engine::Ui::RegisterUiTypes();
    // AsTemplate is not set here, unlike in the component tests. The objects go into the live
    // scene, where Find("Harness") and app.Step() reach them.
    Engine::Serialize::BuildOptions options;
    options.File = "TestUserConsent.json";
    auto built = Engine::Serialize::ObjectTree::BuildTemplate(nlohmann::json::parse(R"({"name": "Harness",
        "components": [{"type": "TestUserConsent", "SettingsButton": "Settings", "CheckAttButton": "Att"}],
        "children": [{"name": "Settings", "rect": true, "components": [{"type": "Button"}]},
                     {"name": "Att", "rect": true, "components": [{"type": "Button"}]}]})"), options);
    ASSERT_TRUE(built.Ok());
    auto* harness = Engine::Scene::GameObject::Find("Harness");
    ASSERT_NE(harness, nullptr);
    Engine::Core::LogCapture log;
    // The first frame runs the harness's start, which empties the preferences and hides the
    // settings button.
    app.Step();
    EXPECT_FALSE(prefs.HasKey("progress")) << "every stored answer and value is forgotten";
    EXPECT_FALSE(prefs.HasKey(UserConsentContext::PrefsConsentKey));
    EXPECT_FALSE(harness->GetTransform().Find("Settings")->GetGameObject().ActiveSelf()) << "nothing to reopen yet";
    // The press is handled at once, so the status is in the log without another frame.
    harness->GetTransform().Find("Att")->GetGameObject().GetComponent<Engine::Ui::Button>()->Press();
    EXPECT_TRUE(log.Contains("ATT status: 1"));
    // About 2 s at 60 frames a second, time enough for the simulated service to get ready and the
    // button to appear.
    for (int frame = 0; frame < 120; ++frame) {
        app.Step();
    }
    EXPECT_TRUE(UserConsentManager::Instance().NeedShowCmpButton());
    EXPECT_TRUE(harness->GetTransform().Find("Settings")->GetGameObject().ActiveSelf()) << "the service lists consents";
}

} // namespace
