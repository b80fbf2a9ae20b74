// The shipped buffs against the buff kinds and the buffable fields: every entry must be appliable, so a
// typo in a kind or a field name fails here rather than being skipped in a player's game.
#include "combat/BuffKinds.h"
#include "combat/BuffableFields.h"
#include "core/GameAssetPlatform.h"
#include "core/config/ConfigManager.h"
#include "core/config/CoreSettings.h"
#include "core/config/GlobalConfigStorage.h"
#include "core/services/AssetResourceManager.h"
#include "core/services/EngineAssetPlatform.h"
#include "ecs/shared/BuffComponentTypes.h"
#include "engine/assets/AssetManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

namespace Orv::Combat {
namespace {

// Loads the real configuration once and walks its buff list. The ASSERT checks guard pointers that
// later lines dereference, so a failure there ends the test at that entry, while a failed EXPECT
// lets the walk go on to the other buffs.
TEST(BuffContentCheck, EveryShippedBuffNamesAKindAndAFloatFieldThatExist)
{
    // Both calls clear state kept outside the objects made here, so the load does not depend on
    // what earlier tests left behind.
    Engine::Assets::AssetManager::Clear();
    Orv::Core::ForgetConfigAddressesRead();
    auto resources = std::make_shared<Orv::Core::FileBuiltInResources>(std::filesystem::path(ORV_ASSETS_DIR) / "Resources");
    auto platform = std::make_shared<Orv::Core::GameAssetPlatform>(resources);
    Orv::Core::AssetResourceManager manager(platform);
    Orv::Core::ConfigManager configs(manager);
    const auto settings = Orv::Core::CoreSettings::Load(*resources);
    auto load = configs.Load(settings.GlobalConfigAddress);
    // Nothing here pumps async work, so the load must already be complete when Load returns.
    ASSERT_TRUE(load.IsCompletedSuccessfully());
    load.Result();
    // Taken before the manager is disposed, because the whole walk below reads the configuration
    // after that.
    const auto storage = configs.Configs();
    manager.Dispose();
    Engine::Assets::AssetManager::Clear();
    const auto& buffs = storage->BuffsConfig->_buffsData;
    // An empty list would let the loop pass without checking a single buff.
    ASSERT_FALSE(buffs.empty());
    for (const auto& buff : buffs) {
        SCOPED_TRACE(buff->Id);
        ASSERT_TRUE(buff->BuffType);
        EXPECT_NE(BuffKinds::Find(buff->BuffType->TypeName), nullptr) << buff->BuffType->TypeName;
        EXPECT_NO_THROW(BuffKinds::Make(buff->BuffType));
        if (buff->ComponentToAddData) {
            // The data attached must be of the buff's own kind; Make then also proves that its
            // field names and value types are accepted.
            EXPECT_EQ(buff->ComponentToAddData->TypeName, buff->BuffType->TypeName);
            EXPECT_NO_THROW(BuffKinds::Make(buff->ComponentToAddData));
        }
        // ParamToChange is looked up within AffectedType, so the two names have to match as a
        // pair.
        if (buff->ChangeValueBuffType) {
            ASSERT_TRUE(buff->AffectedType);
            EXPECT_NE(BuffableFields::Find(buff->AffectedType->TypeName, buff->ParamToChange), nullptr)
                << buff->AffectedType->TypeName << "." << buff->ParamToChange << " is not a float field";
        } else {
            EXPECT_TRUE(buff->ComponentToAddData) << "a data buff attaches ComponentToAddData";
        }
        if (buff->TriggerOverTime) {
            EXPECT_GT(buff->TriggerFrameDuration, 0.0f);
        }
        if (buff->HasVfx) {
            EXPECT_FALSE(buff->VfxTemplate.empty());
        }
        // Only a buff ended by its attacker may go without a duration; a timed one with 0 fails
        // here.
        EXPECT_TRUE(buff->BuffEnding == Orv::Core::BuffEnding::ByAttacker || buff->Duration > 0.0f);
    }
}

TEST(BuffContentCheck, KindsAreKnownByNameBeforeAnyUseAndBoxesAreRead)
{
    // Looked up by name first: the table, not an earlier use, makes the kind known.
    const BuffKind* undead = BuffKinds::Find("UndeadBuffComponent");
    ASSERT_NE(undead, nullptr);
    EXPECT_TRUE(undead->Type.IsValid());
    EXPECT_NE(Orv::Ecs::BuffComponentTypes::Find(undead->Type), nullptr);
    // The exact size ties this test to the table, so adding or removing a kind means changing the
    // number here.
    EXPECT_EQ(BuffKinds::All().size(), 11u);
    EXPECT_EQ(BuffKinds::Find("SpeedComponent"), nullptr);

    auto box = std::make_shared<Orv::Core::BoxedComponent>();
    box->TypeName = "PoisonedDebuffComponent";
    // Three boxes of one kind follow: a known field with a number is accepted, an unknown field
    // name throws, and so does text in place of the number.
    box->Fields = {{"SourceDamagePercent", 0.2}};
    EXPECT_NO_THROW(BuffKinds::Make(box));
    box->Fields = {{"SourceDamage", 0.2}};
    EXPECT_THROW(BuffKinds::Make(box), std::invalid_argument);
    box->Fields = {{"SourceDamagePercent", "much"}};
    EXPECT_THROW(BuffKinds::Make(box), std::invalid_argument);
    box->TypeName = "PoisonComponent";
    EXPECT_THROW(BuffKinds::Make(box), std::invalid_argument);

    EXPECT_NE(BuffableFields::Find("CriticalStrikeDealer", "CritDamage"), nullptr);
    // The field must belong to the named component: Damage is a field of DamageDealerComponent,
    // not of this one.
    EXPECT_EQ(BuffableFields::Find("CriticalStrikeDealer", "Damage"), nullptr);
    EXPECT_EQ(BuffableFields::Find("HealthComponent", "Value"), nullptr);
}

} // namespace
} // namespace Orv::Combat
