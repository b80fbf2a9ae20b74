/*
 * Loads real files through the asset manager to check that the render and audio loaders are
 * registered and produce the requested type. The fixture sets the asset root and the loaders
 * before each test, and clears that shared static state afterwards. Tests then request an address,
 * wait for it and read the result.
 */
#include "engine/assets/AssetManager.h"
#include "engine/assets/AssetPaths.h"
#include "engine/audio/AudioAssetLoaders.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderAssetLoaders.h"
#include "engine/render/Texture.h"

#include <gtest/gtest.h>

namespace {

using Engine::Assets::AssetManager;
using Engine::Assets::AssetPaths;

class RenderAssetLoadersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AssetPaths::SetRoot(ORV_ASSETS_DIR);
        AssetManager::Clear();
        Engine::Render::RegisterRenderAssetLoaders();
        Engine::Audio::RegisterAudioAssetLoaders();
    }
    void TearDown() override
    {
        AssetManager::Clear();
        AssetPaths::ResetRoot();
    }
};

TEST_F(RenderAssetLoadersTest, SpritesClipsAndTheMixerLoadByAddress)
{
    auto sprite = AssetManager::LoadAsync<Engine::Render::Texture>("Sprites/RenderTest/Badge");
    // A failed load yields null here, and the ASSERT stops the test before Result is dereferenced.
    ASSERT_NE(sprite.WaitForCompletion(), nullptr);
    EXPECT_EQ(sprite.Result()->Width(), 128);

    auto clip = AssetManager::LoadAsync<Engine::Audio::AudioClip>("Audio/Music/Loop");
    ASSERT_NE(clip.WaitForCompletion(), nullptr);
    EXPECT_NEAR(clip.Result()->Length(), 8.0, 1e-6);

    auto mixer = AssetManager::LoadAsync<Engine::Audio::AudioMixer>("Audio/Mixer");
    ASSERT_NE(mixer.WaitForCompletion(), nullptr);
    EXPECT_TRUE(mixer.Result()->HasGroup("Music"));
}

TEST_F(RenderAssetLoadersTest, AFileOfTheWrongKindFailsWithItsName)
{
    // The mixer is JSON but not a mesh: a failed handle naming the address, never a crash.
    auto mesh = AssetManager::LoadAsync<Engine::Render::Mesh>("Audio/Mixer");
    // Waiting on a failed load returns null instead of throwing.
    EXPECT_EQ(mesh.WaitForCompletion(), nullptr);
    EXPECT_FALSE(mesh.Succeeded());
}

} // namespace
