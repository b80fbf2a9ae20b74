// Every ability of the shipped abilities file, whether a character names it yet or not, holds the ability
// rules against the hero's animator, and the templates it names build with the game's types and carry what
// the ability's systems use: an aim marker's view, a spiral tracker's entity link and tracker view; the effects
// the abilities play have templates.
#include "hero/AbilitiesHolder.h"
#include "hero/AbilityKinds.h"
#include "hero/AimingView.h"
#include "hero/HeroContentRules.h"
#include "hero/SpiralTrackerView.h"

#include "core/config/CharacterHolderConfig.h"
#include "core/config/ConfigJson.h"
#include "core/config/EffectsConfig.h"
#include "ecs/links/EntityReference.h"
#include "engine/anim/AnimatorController.h"
#include "engine/scene/GameObject.h"
#include "engine/serialize/ObjectTree.h"
#include "game/GameTypes.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <memory>
#include <sstream>

namespace {

using nlohmann::json;
using namespace Orv::Hero;

std::string Read(const std::string& address)
{
    std::ifstream file(std::string(ORV_ASSETS_DIR) + "/" + address + ".json");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class AbilityContentCheck : public ::testing::Test {
protected:
    void SetUp() override { Orv::Game::RegisterGameTypes(); }

    // The root of the template at `address`, built as the game builds it; null (with a failure) when it does
    // not exist or does not build.
    Engine::Scene::GameObject* Build(const std::string& address)
    {
        const std::string text = Read(address);
        if (text.empty()) {
            ADD_FAILURE() << "no template " << address;
            return nullptr;
        }
        Engine::Serialize::BuildOptions options;
        options.File = address + ".json";
        options.AsTemplate = true;
        auto built = Engine::Serialize::ObjectTree::BuildTemplate(json::parse(text), options);
        if (!built.Ok()) {
            ADD_FAILURE() << address << ": " << built.Errors.front();
            return nullptr;
        }
        Kept.push_back(std::move(built.TemplateObjects));
        return Kept.back().front().get();
    }
    std::vector<std::vector<std::unique_ptr<Engine::Scene::GameObject>>> Kept;
};

TEST_F(AbilityContentCheck, EveryConfiguredAbilityHoldsTheRulesAndItsTemplatesBuild)
{
    const auto holder = AbilitiesHolder::Read(json::parse(Read("Configs/AbilitiesHolderConfig")), "Configs/AbilitiesHolderConfig");
    Orv::Core::ConfigJsonContext context([](const std::string& a) -> json { throw Orv::Core::ConfigError("no asset " + a); });
    const auto character = context.ReadDocument<Orv::Core::CharacterConfig>(json::parse(Read("Configs/Characters/Ranger")),
                                                                           "Test/Character");
    std::string controllerAddress;
    const json view = json::parse(Read(character->CharacterTemplate));
    for (const auto& component : view.at("components")) {
        if (component.value("type", "") == "Animator") {
            controllerAddress = component.value("Controller", "");
        }
    }
    ASSERT_FALSE(controllerAddress.empty());
    const auto controller = Engine::Anim::AnimatorController::FromJson(Read(controllerAddress), controllerAddress);

    // The effects the abilities play: the flare's massive hit on each victim and each empty ability's own.
    const auto effects = context.ReadDocument<Orv::Core::EffectsConfig>(json::parse(Read("Configs/EffectsConfig")), "Test/Effects");
    std::vector<Orv::Core::EffectType> played = {Orv::Core::EffectType::MassiveHit};

    // One of each kind ships, so that every kind runs in the game.
    int kinds[5] = {};
    for (const auto& ability : holder.Abilities()) {
        SCOPED_TRACE(ability->Id());
        for (const auto& fault : CheckAbilityContent(*ability, controller.get())) {
            ADD_FAILURE() << fault;
        }
        if (!ability->AimingView().empty()) {
            auto* root = Build(ability->AimingView());
            EXPECT_TRUE(root == nullptr || root->GetComponent<AimingView>() != nullptr) << ability->AimingView();
        }
        kinds[0] += dynamic_cast<const BurstingFlareAbility*>(ability.get()) != nullptr;
        kinds[1] += dynamic_cast<const CruelTrackerAbility*>(ability.get()) != nullptr;
        kinds[2] += dynamic_cast<const DexterousShotAbility*>(ability.get()) != nullptr;
        if (const auto* empty = dynamic_cast<const EmptyAbility*>(ability.get())) {
            ++kinds[3];
            played.push_back(empty->_effect);
        }
        if (const auto* spiral = dynamic_cast<const SpiralTrackerAbility*>(ability.get())) {
            ++kinds[4];
            auto* root = Build(spiral->_trackerTemplate);
            if (root == nullptr) {
                continue;
            }
            EXPECT_NE(root->GetComponent<Orv::Ecs::EntityReference>(), nullptr);
            const auto* view = root->GetComponent<SpiralTrackerView>();
            ASSERT_NE(view, nullptr);
            EXPECT_NE(view->_rotate, nullptr);
            EXPECT_NE(view->_rangeScaler, nullptr);
            EXPECT_FALSE(view->_activeState.empty());
        }
    }
    for (const int count : kinds) {
        EXPECT_GE(count, 1);
    }
    for (const auto type : played) {
        const auto address = effects->GetEffect(type);
        ASSERT_TRUE(address.has_value() && !address->empty()) << "no effect of type " << static_cast<int>(type);
        EXPECT_FALSE(Read(*address).empty()) << "no effect template " << *address;
    }
}

} // namespace
