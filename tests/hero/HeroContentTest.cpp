// The shipped hero content holds the rules the code relies on, and the rules catch what they are for.
#include "hero/AbilitiesHolder.h"
#include "hero/HeroContentRules.h"

#include "core/config/CharacterHolderConfig.h"
#include "core/config/ConfigJson.h"
#include "engine/anim/AnimatorController.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace {

using nlohmann::json;
using namespace Orv::Hero;

// A file that can't be opened gives an empty string rather than an error here. Where the text goes
// to json::parse, that call throws on it, and the test fails there.
std::string Read(const std::string& address)
{
    std::ifstream file(std::string(ORV_ASSETS_DIR) + "/" + address + ".json");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The resolver throws for every address, so a document read here must not need another asset while
// it is being read.
std::shared_ptr<Orv::Core::CharacterConfig> Character(const json& document)
{
    Orv::Core::ConfigJsonContext context([](const std::string& a) -> json { throw Orv::Core::ConfigError("no asset " + a); });
    return context.ReadDocument<Orv::Core::CharacterConfig>(document, "Test/Character");
}

// Puts one fault on each line for the failure messages, so a broken rule can be read from the test
// output.
std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const auto& line : lines) {
        text += line + "\n";
    }
    return text;
}

TEST(HeroContent, TheShippedHeroHoldsTheRules)
{
    // The chain starts at the character: its template names the view, and the view's Animator
    // names the controller. The rules are thus checked against the assets the hero really uses,
    // with no second list of addresses here.
    const auto character = Character(json::parse(Read("Configs/Characters/Ranger")));
    const auto holder = AbilitiesHolder::Read(json::parse(Read("Configs/AbilitiesHolderConfig")), "Configs/AbilitiesHolderConfig");
    // The controller the hero's template names.
    const json view = json::parse(Read(character->CharacterTemplate));
    std::string controllerAddress;
    // The defaults in value() keep a component without a type or controller from throwing. If no
    // Animator names a controller, the address stays empty and the assert below stops the test.
    for (const auto& component : view.at("components")) {
        if (component.value("type", "") == "Animator") {
            controllerAddress = component.value("Controller", "");
        }
    }
    ASSERT_FALSE(controllerAddress.empty());
    const auto controller = Engine::Anim::AnimatorController::FromJson(Read(controllerAddress), controllerAddress);
    const auto faults = CheckHeroContent(*character, controller.get(), holder);
    EXPECT_TRUE(faults.empty()) << Joined(faults);
    const auto animator = CheckHeroAnimator(*controller);
    EXPECT_TRUE(animator.empty()) << Joined(animator);
    // FindClip gives an index, so 0 is a valid clip and only a negative result means the name is
    // missing.
    for (const auto& attack : character->BasicCombo) {
        EXPECT_GE(controller->FindClip(attack.AnimationName), 0) << attack.AnimationName;
    }
}

// Each character breaks one rule and must yield exactly one fault, which shows both that the rule
// fires and that the others stay quiet.
TEST(HeroContent, TheRulesCatchWhatTheyAreFor)
{
    // Made to fail: Shot lasts 0.5, there is no clip Spin, and in Hop the Land event at 0.2 comes
    // before Go at 0.4.
    const auto controller = Engine::Anim::AnimatorController::FromJson(
        R"({"Clips": [{"Name": "Shot", "Length": 0.5},
                      {"Name": "Hop", "Length": 0.5, "Events": [{"Time": 0.2, "Function": "AnimationEvent", "String": "Land"},
                                                                {"Time": 0.4, "Function": "AnimationEvent", "String": "Go"}]}],
            "States": [{"Name": "Shot", "Clip": "Shot"}]})", "Test.controller");
    // All four abilities are faulty, yet each case expects one fault at most from them, so the
    // rules may only look at the abilities a character lists. The first case lists none of them
    // and must not hear about any.
    const auto holder = AbilitiesHolder::Read(json::parse(R"({"_abilities": [
        {"$type": "BurstingFlareAbility", "Id": "flare", "_levels": [{"_level": 1, "Damages": []}]},
        {"$type": "SpiralTrackerAbility", "Id": "spiral", "_animationName": "Spin", "_trackerTemplate": "T", "_levels": [{"_level": 1}]},
        {"$type": "DexterousShotAbility", "Id": "hop", "_animationName": "Hop", "_landingEventParam": "Land",
         "_startMovingEventParam": "Go", "_levels": [{"_level": 1}]},
        {"$type": "EmptyAbility", "Id": "locked", "_levels": [{"_level": 2}]}]})"), "Test/Abilities");
    // Has a critical chance, so the cases that use it don't also report the fault of the first
    // case, whose level leaves the chance out.
    const json goodLevel = {{"_level", 1}, {"_criticalChance", 0.1}, {"_critDamage", 20.0}};
    const struct {
        const char* Name;
        json Character;
        const char* Fault;
    } cases[] = {
        {"chance without a critical hit", {{"Id", "a"}, {"_levels", json::array({{{"_level", 1}}})}}, "critical chance"},
        {"combo too slow to go on",
         {{"Id", "b"}, {"MaxTimeBetweenAttacks", 0.3}, {"BasicCombo", json::array({{{"AnimationName", "Shot"}}})},
          {"_levels", json::array({goodLevel})}},
         "shorter than the combo clip"},
        {"unknown ability", {{"Id", "c"}, {"_abilities", json::array({"nope"})}, {"_levels", json::array({goodLevel})}},
         "not configured"},
        {"flare without damage", {{"Id", "d"}, {"_abilities", json::array({"flare"})}, {"_levels", json::array({goodLevel})}},
         "no damage"},
        {"tracker without its clip",
         {{"Id", "e"}, {"_abilities", json::array({"spiral"})}, {"_levels", json::array({goodLevel})}}, "no clip 'Spin'"},
        {"dash landing before it moves",
         {{"Id", "g"}, {"_abilities", json::array({"hop"})}, {"_levels", json::array({goodLevel})}}, "not after it starts moving"},
        {"no first level", {{"Id", "f"}, {"_abilities", json::array({"locked"})}, {"_levels", json::array({goodLevel})}},
         "no record of level 1"},
    };
    // In the combo case, for example, 0.3 between attacks is less than the 0.5 of the Shot clip,
    // so the combo could never go on. That gives the one fault, whose text must contain "shorter
    // than the combo clip".
    for (const auto& c : cases) {
        const auto faults = CheckHeroContent(*Character(c.Character), controller.get(), holder);
        // An assert rather than an expect, because faults[0] is read next and doesn't exist in an
        // empty list. The first case that fails therefore ends the loop.
        ASSERT_EQ(faults.size(), 1u) << c.Name << ":\n" << Joined(faults);
        EXPECT_NE(faults[0].find(c.Fault), std::string::npos) << c.Name << ": " << faults[0];
    }
}

// The controller has Combo as a Trigger, which isn't the type the rule wants, and leaves Death
// out. The other parameters are listed with the right types so that they add no faults.
TEST(HeroContent, TheAnimatorRuleNamesAMissingOrMistypedParameter)
{
    const auto controller = Engine::Anim::AnimatorController::FromJson(
        R"({"Parameters": [{"Name": "Moving", "Type": "Bool"}, {"Name": "Aiming", "Type": "Bool"}, {"Name": "Flip", "Type": "Bool"},
                           {"Name": "Speed_X", "Type": "Float"}, {"Name": "Speed_Z", "Type": "Float"},
                           {"Name": "Attack", "Type": "Trigger"}, {"Name": "Combo", "Type": "Trigger"},
                           {"Name": "Ability", "Type": "Trigger"}, {"Name": "Ability_Options", "Type": "Int"},
                           {"Name": "TeleportationEnter", "Type": "Trigger"}, {"Name": "TeleportationExit", "Type": "Trigger"},
                           {"Name": "TeleportationPrevent", "Type": "Trigger"}],
            "States": [{"Name": "Idle"}]})", "Test.controller");
    const auto faults = CheckHeroAnimator(*controller);
    // The size is asserted before both entries are read. The checks below also fix their order,
    // with the mistyped Combo ahead of the missing Death.
    ASSERT_EQ(faults.size(), 2u) << Joined(faults);
    EXPECT_NE(faults[0].find("parameter 'Combo' is of another type"), std::string::npos) << faults[0];
    EXPECT_NE(faults[1].find("no parameter 'Death'"), std::string::npos) << faults[1];
}

} // namespace
