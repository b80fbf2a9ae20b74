#include "AssetTestTypes.h"

#include "engine/assets/ContentCheck.h"
#include "engine/audio/AudioSourceComponent.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiTypes.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace Engine::Assets;

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const auto& line : lines) {
        text += line + "\n";
    }
    return text;
}

bool Has(const std::vector<std::string>& lines, const std::string& piece)
{
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(piece) != std::string::npos; });
}

// The shipped content pack: every file loads, every template builds and copies, every reference and
// address resolves. The engine's own types are registered here; the game's are not, so their components
// and records are listed apart and the game's test run checks their fields.
TEST(ContentCheckTest, TheShippedContentPackIsSound)
{
    Engine::Scene::SceneManager::Reset();
    Engine::Ui::RegisterUiTypes();
    Engine::Audio::AudioSourceComponent::Register();
    ContentCheckOptions options;
    options.Root = ORV_ASSETS_DIR;
    options.TolerateUnknownTypes = true;
    const auto report = ContentCheck::Run(options);
    EXPECT_TRUE(report.Errors.empty()) << Joined(report.Errors);
    EXPECT_GE(report.Scenes, 1u) << "the bootstrap scene at least";
    EXPECT_GT(report.Files, 0u);
    EXPECT_TRUE(Engine::Scene::SceneManager::AllObjects().empty()) << "the check leaves nothing in the world";
}

TEST(ContentCheckTest, BrokenContentIsReportedByFileAndPlace)
{
    Engine::Scene::SceneManager::Reset();
    AssetTest::RegisterTestTypes();
    ContentCheckOptions options;
    options.Root = AssetTest::FixtureRoot();
    const auto report = ContentCheck::Run(options);
    const auto& errors = report.Errors;
    EXPECT_TRUE(Has(errors, "Broken/Malformed.json: malformed JSON")) << Joined(errors);
    EXPECT_TRUE(Has(errors, "Broken/MissingIcon.json: object . TestCrate/Icon: address 'Sprites/Nope' has no content"))
        << Joined(errors);
    EXPECT_TRUE(Has(errors, "Scenes/Broken.json: /objects/0/components/0/Lid: reference 'Nowhere' resolves to nothing"))
        << Joined(errors);
    EXPECT_TRUE(Has(errors, "Configs/Stranger.json: /$type: unknown record type \"NoSuchRecord\"")) << Joined(errors);
    EXPECT_EQ(errors.size(), 4u) << Joined(errors);
    EXPECT_GE(report.Templates, 3u);
    EXPECT_EQ(report.Records, 1u);
    EXPECT_GE(report.Addresses, 2u);
}

} // namespace
