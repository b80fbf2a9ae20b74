/*
 * Takes JSON text through the whole path from document to live object: parsing, building a
 * template or scene, resolving references, then copying with Instantiate. The component and record
 * types describe their data in a Fields method, and that one description serves reading, writing,
 * copying and service injection. Types, enum names and callable methods must be registered before
 * a build that names them, which the fixture does along with binding a service. The tests cover
 * field values, references within and out of a copy, calls by name, error messages, wake order and
 * missing services.
 */
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneManager.h"
#include "engine/serialize/CallList.h"
#include "engine/serialize/Instantiate.h"
#include "engine/serialize/JsonReader.h"
#include "engine/serialize/JsonWriter.h"
#include "engine/serialize/ObjectTree.h"
#include "engine/serialize/Services.h"
#include "engine/serialize/TypeRegistry.h"

#include <gtest/gtest.h>

namespace {

using namespace Engine::Scene;
using namespace Engine::Serialize;
using nlohmann::json;

// The gap between the values shows that names map to the registered values and not to their
// position in the list.
enum class Mood { Calm = 0, Angry = 5 };

// Base of a family chosen by the "$type" key in the JSON. The destructor must be virtual because
// objects are owned and deleted through Effect pointers, and Fields must be virtual so that the
// derived fields are visited through such a pointer.
struct Effect {
    virtual ~Effect() = default;
    float Power = 0;
    virtual void Fields(FieldVisitor& v) { v("Power", Power); }
};
struct Burn : Effect {
    int Ticks = 0;
    void Fields(FieldVisitor& v) override
    {
        // The base fields have to be visited explicitly; without this call a Burn would lose its
        // Power.
        Effect::Fields(v);
        v("Ticks", Ticks);
    }
};
// Has the same fields as its base, so only its dynamic type shows that the right kind was built.
struct Slow : Effect {};

// A plain record held by value, so Fields need not be virtual. The round trip test fills it with
// braces, which depends on the order of these members.
struct Wave {
    int Count = 0;
    std::string Enemy;
    // A byte-sized integer, expected to appear in JSON as a number and not as a character.
    std::uint8_t Flags = 0;
    void Fields(FieldVisitor& v)
    {
        v("Count", Count);
        v("Enemy", Enemy);
        v("Flags", Flags);
    }
};

struct ScoreService {
    int Points = 0;
};

// One component with a field of each kind the tests exercise: numbers, vectors, an enum, lists,
// nested records, owned polymorphic objects, references, bound calls and a service. A new kind of
// field needs a member here, a line in Fields, a value in the template text and a check in the
// test that reads them.
class Everything : public Component {
public:
    bool Flag = false;
    int Number = 0;
    std::int64_t Big = 0;
    float Speed = 0;
    double Precise = 0;
    std::string Label;
    glm::vec2 Size{0};
    glm::vec3 Offset{0};
    glm::vec4 Extra{0};
    glm::quat Turn{1, 0, 0, 0};
    Color Tint;
    Mood Temper = Mood::Calm;
    std::vector<int> Numbers;
    std::vector<Wave> Waves;
    Wave Boss;
    std::unique_ptr<Effect> OnHit;
    std::vector<std::shared_ptr<Effect>> Effects;
    AssetAddress Icon;
    Transform* Muzzle = nullptr;
    WeakRef<Everything> Twin;
    // Left out of the template text; a test sets it by hand to an object that is not part of the
    // template.
    GameObject* Outside = nullptr;
    CallList OnClick;
    ScoreService* Score = nullptr;
    // Written by Awake and not listed in Fields, so it reflects what this very instance saw and is
    // not copied from its original.
    bool HadScoreInAwake = false;
    std::vector<std::string> Heard;

    // The strings are the JSON keys and appear in error paths, so renaming one breaks documents
    // that use it. They need not match the member: Temper is read from "Mood".
    void Fields(FieldVisitor& v) override
    {
        v("Flag", Flag);
        v("Number", Number);
        v("Big", Big);
        v("Speed", Speed);
        v("Precise", Precise);
        v("Label", Label);
        v("Size", Size);
        v("Offset", Offset);
        v("Extra", Extra);
        v("Turn", Turn);
        v("Tint", Tint);
        v("Mood", Temper);
        v("Numbers", Numbers);
        v("Waves", Waves);
        v("Boss", Boss);
        v("OnHit", OnHit);
        v("Effects", Effects);
        v("Icon", Icon);
        v("Muzzle", Muzzle);
        v("Twin", Twin);
        v("Outside", Outside);
        v("OnClick", OnClick);
        // A service is supplied at instantiation and is not document data; a document that gives a
        // value for Score is refused.
        v.Inject("Score", Score);
    }

    // These four cover the argument types none, float, string and int. They can be called by name
    // only because SetUp registers them.
    void Fire() { Heard.push_back("Fire"); }
    void SetSpeed(float value) { Speed = value; }
    void Say(const std::string& text) { Heard.push_back(text); }
    void Count(int n) { Number += n; }

protected:
    void Awake() override { HadScoreInAwake = Score != nullptr; }
};

class TemplateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The scene is cleared first. The type registrations are repeated for each test and
        // TearDown does not undo them, while services are cleared there.
        SceneManager::Reset();
        TypeRegistry::RegisterEnum<Mood>("Mood", {{"Calm", Mood::Calm}, {"Angry", Mood::Angry}});
        TypeRegistry::RegisterKind<Effect, Burn>("Effect", "Burn");
        TypeRegistry::RegisterKind<Effect, Slow>("Effect", "Slow");
        TypeRegistry::RegisterComponent<Everything>("Everything")
            .Method("Fire", &Everything::Fire)
            .Method("SetSpeed", &Everything::SetSpeed)
            .Method("Say", &Everything::Say)
            .Method("Count", &Everything::Count);
        // The tests compare injected pointers with the address of this member, so what is bound is
        // the object itself.
        Services::Bind(_score);
    }
    void TearDown() override
    {
        // The binding is dropped while _score is still alive, since the fixture's members are
        // destroyed only after TearDown.
        Services::Clear();
        SceneManager::Reset();
    }
    ScoreService _score;
};

// Some values are partial on purpose: Offset gives only y and the second wave only Count, so the
// rest must keep their defaults. Big does not fit in 32 bits. References are written as paths from
// the template's root, with "." for the root itself, which is why the one on Barrel leads back to
// Turret.
const char* TurretTemplate = R"({
  "name": "Turret", "tag": "Tower", "layer": "Ignore Raycast", "position": [1, 2, 3],
  "components": [{
    "type": "Everything", "Flag": true, "Number": 7, "Big": 9000000000, "Speed": 1.5, "Precise": 0.25,
    "Label": "gun", "Size": [1, 2], "Offset": {"y": 4}, "Extra": [1, 2, 3, 4], "Turn": [0, 90, 0],
    "Tint": "#FF000080", "Mood": "Angry", "Numbers": [3, 1, 2],
    "Waves": [{"Count": 2, "Enemy": "Orc"}, {"Count": 5}], "Boss": {"Enemy": "Troll"},
    "OnHit": {"$type": "Burn", "Power": 2, "Ticks": 3}, "Effects": [{"$type": "Slow", "Power": 0.5}, null],
    "Icon": "Sprites/Turret", "Muzzle": "Barrel/Tip", "Twin": "Barrel",
    "OnClick": [{"target": "Barrel", "component": "Everything", "method": "SetSpeed", "argument": 4},
                {"target": ".", "component": "Everything", "method": "Say", "argument": "bang"}]
  }],
  "children": [
    {"name": "Barrel", "components": [{"type": "Everything", "Twin": "."}],
     "children": [{"name": "Tip", "position": [0, 0, 2]}]}
  ]
})";

BuildResult BuildTemplate(const char* text, std::string file = "Templates/Turret.json")
{
    BuildOptions options;
    options.File = std::move(file);
    options.AsTemplate = true;
    return ObjectTree::BuildTemplate(json::parse(text), options);
}

TEST_F(TemplateTest, EveryFieldKindReadsFromATemplateAndSurvivesACopy)
{
    auto built = BuildTemplate(TurretTemplate);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list after a good build.
    ASSERT_TRUE(built.Ok()) << built.Errors.front();
    GameObject& root = *built.Roots.front();
    EXPECT_TRUE(root.IsTemplate());
    EXPECT_TRUE(SceneManager::AllObjects().empty()) << "template objects are outside the scene";

    auto& copy = Instantiate(root);
    // The same checks run on both objects: a failure under "template" points at reading, one only
    // under "copy" points at copying.
    for (GameObject* object : {&root, &copy}) {
        SCOPED_TRACE(object->IsTemplate() ? "template" : "copy");
        auto& e = *object->GetComponent<Everything>();
        EXPECT_TRUE(e.Flag);
        EXPECT_EQ(e.Number, 7);
        EXPECT_EQ(e.Big, 9000000000LL);
        EXPECT_FLOAT_EQ(e.Speed, 1.5f);
        EXPECT_EQ(e.Label, "gun");
        EXPECT_EQ(e.Size, glm::vec2(1, 2));
        EXPECT_EQ(e.Offset, glm::vec3(0, 4, 0));
        EXPECT_EQ(e.Extra, glm::vec4(1, 2, 3, 4));
        // The text gives Euler angles, and 90 about y turns forward into right. Comparing a turned
        // vector avoids a false failure, since a quaternion and its negative are the same
        // rotation.
        EXPECT_TRUE(Engine::Core::MathUtil::Approximately(e.Turn * glm::vec3(0, 0, 1), glm::vec3(1, 0, 0)));
        EXPECT_FLOAT_EQ(e.Tint.r, 1.0f);
        // The last two hex digits are the alpha: 80 is 128 out of 255.
        EXPECT_NEAR(e.Tint.a, 128.0f / 255.0f, 1e-6);
        EXPECT_EQ(e.Temper, Mood::Angry);
        EXPECT_EQ(e.Numbers, (std::vector<int>{3, 1, 2}));
        ASSERT_EQ(e.Waves.size(), 2u);
        EXPECT_EQ(e.Waves[0].Enemy, "Orc");
        EXPECT_EQ(e.Waves[1].Count, 5);
        EXPECT_EQ(e.Boss.Enemy, "Troll");
        auto* burn = dynamic_cast<Burn*>(e.OnHit.get());
        ASSERT_NE(burn, nullptr);
        EXPECT_EQ(burn->Ticks, 3);
        ASSERT_EQ(e.Effects.size(), 2u);
        EXPECT_NE(dynamic_cast<Slow*>(e.Effects[0].get()), nullptr);
        // A null entry keeps its place in the list and is not dropped.
        EXPECT_EQ(e.Effects[1], nullptr);
        EXPECT_EQ(e.Icon.Address, "Sprites/Turret");
        EXPECT_EQ(object->Tag(), "Tower");
        EXPECT_EQ(object->Layer(), Layers::IgnoreRaycast);
        EXPECT_EQ(object->GetTransform().LocalPosition(), glm::vec3(1, 2, 3));
    }
    EXPECT_EQ(copy.GetComponent<Everything>()->Score, &_score);
    EXPECT_TRUE(copy.GetComponent<Everything>()->HadScoreInAwake) << "services are injected before Awake";
    EXPECT_EQ(root.GetComponent<Everything>()->Score, nullptr) << "templates are not injected";
}

TEST_F(TemplateTest, InternalReferencesPointIntoEachCopyAndOutsideOnesAreKept)
{
    auto built = BuildTemplate(TurretTemplate);
    ASSERT_TRUE(built.Ok());
    auto& outsider = GameObject::Create("Outsider");
    // Set on the template before copying. Nothing in the copied tree corresponds to this object,
    // so the pointer has to be carried over as it is.
    built.Roots.front()->GetComponent<Everything>()->Outside = &outsider;

    // The given position replaces the (1, 2, 3) stored in the template.
    auto& first = Instantiate(*built.Roots.front(), glm::vec3(10, 0, 0), glm::quat(1, 0, 0, 0));
    auto& second = Instantiate(*built.Roots.front(), glm::vec3(20, 0, 0), glm::quat(1, 0, 0, 0));
    for (GameObject* copy : {&first, &second}) {
        auto& e = *copy->GetComponent<Everything>();
        auto* barrel = copy->GetTransform().Find("Barrel");
        ASSERT_NE(barrel, nullptr);
        // Compared with the tip found under this same copy; a pointer still aimed at the
        // template's tip would fail here.
        EXPECT_EQ(e.Muzzle, copy->GetTransform().Find("Barrel/Tip"));
        EXPECT_EQ(e.Twin.Get(), barrel->GetGameObject().GetComponent<Everything>());
        EXPECT_EQ(barrel->GetGameObject().GetComponent<Everything>()->Twin.Get(), &e) << "\".\" is the copy's root";
        EXPECT_EQ(e.Outside, &outsider);
        EXPECT_EQ(e.OnClick.Bound()[0].Target.Get(), &barrel->GetGameObject());
    }
    EXPECT_EQ(first.GetTransform().Position(), glm::vec3(10, 0, 0));
    EXPECT_NE(first.GetComponent<Everything>()->Muzzle, second.GetComponent<Everything>()->Muzzle);

    // A copy of a copy is independent too, and under a parent it keeps its local placement.
    auto& holder = GameObject::Create("Holder");
    holder.GetTransform().SetPosition({0, 100, 0});
    // Passing a component copies the whole object it sits on and returns the matching component of
    // the copy.
    auto& third = Instantiate(*first.GetComponent<Everything>(), &holder.GetTransform());
    EXPECT_EQ(third.GetTransform().LocalPosition(), glm::vec3(10, 0, 0));
    // The local x of 10 came from the first copy, and the holder adds 100 in y.
    EXPECT_EQ(third.GetTransform().Position(), glm::vec3(10, 100, 0));
    EXPECT_TRUE(third.Muzzle->IsChildOf(third.GetTransform()));
}

TEST_F(TemplateTest, BoundCallsAndMessagesReachMethodsByName)
{
    auto built = BuildTemplate(TurretTemplate);
    ASSERT_TRUE(built.Ok());
    auto& copy = Instantiate(*built.Roots.front());
    auto& e = *copy.GetComponent<Everything>();
    auto& barrel = *copy.GetTransform().Find("Barrel")->GetGameObject().GetComponent<Everything>();
    int listened = 0;
    // Listeners added from code run alongside the calls bound in the template.
    e.OnClick.AddListener([&] { ++listened; });

    // The template binds two calls: SetSpeed(4) on Barrel and Say("bang") on the root.
    e.OnClick.Invoke();
    EXPECT_FLOAT_EQ(barrel.Speed, 4.0f) << "the int argument reaches a float method";
    EXPECT_EQ(e.Heard, (std::vector<std::string>{"bang"}));
    EXPECT_EQ(listened, 1);

    EXPECT_TRUE(copy.SendMessage("Fire"));
    EXPECT_TRUE(copy.SendMessage("Count", 3));
    // The template's 7 plus the 3 sent.
    EXPECT_EQ(e.Number, 10);
    Engine::Core::LogCapture log;
    EXPECT_FALSE(copy.SendMessage("Missing"));
    // A method of that name exists but the argument has the wrong type. The message is refused
    // with a logged error, where a silent conversion would hide the mistake.
    EXPECT_FALSE(copy.SendMessage("Count", std::string("three")));
    EXPECT_TRUE(log.Contains(Engine::Core::LogLevel::Error, "takes an int"));

    // A destroyed target is skipped.
    GameObject::DestroyImmediate(&barrel.GetGameObject());
    e.OnClick.Invoke();
    // Heard now holds "bang", "Fire" and "bang" again. The call on the root still runs although
    // the target of the one before it is gone.
    EXPECT_EQ(e.Heard.size(), 3u);
}

struct BadCase {
    const char* Text;
    const char* Expected;  // a piece of the first error
};

TEST_F(TemplateTest, BadDocumentsNameTheFileAndPlaceAndLeaveNothingBehind)
{
    // Each document holds a single mistake, because only the first error is compared. The expected
    // text is a fragment, mostly the JSON path or the offending name; the first case also includes
    // the file name.
    const BadCase cases[] = {
        {R"({"name": "A", "components": [{"type": "Nope"}]})", "Templates/Bad.json: /components/0/type: unknown component type 'Nope'"},
        {R"({"name": "A", "components": [{"type": "Everything", "Speeed": 1}]})", "/components/0/Speeed: unknown field"},
        {R"({"name": "A", "children": [{"components": [{"type": "Everything", "Muzzle": "Nowhere"}]}]})",
         "/children/0/components/0/Muzzle: reference 'Nowhere' resolves to nothing"},
        {R"({"name": "A", "components": [{"type": "Everything", "Twin": "B"}], "children": [{"name": "B"}]})",
         "'B' has no Everything"},
        {R"({"name": "A", "components": [{"type": "Everything", "Mood": "Sleepy"}]})", "'Sleepy' is not a value of Mood"},
        {R"({"name": "A", "components": [{"type": "Everything", "OnHit": {"$type": "Freeze"}}]})", "'Freeze' is not a kind of Effect"},
        {R"({"name": "A", "components": [{"type": "Everything", "Number": "seven"}]})", "/components/0/Number: expected an integer"},
        {R"({"name": "A", "components": [{"type": "Everything", "Score": 1}]})", "injected field"},
        {R"({"name": "A", "components": [{"type": "Everything", "OnClick": [{"component": "Everything", "method": "Fly"}]}]})",
         "has no method 'Fly'"},
        {R"({"name": "A", "layer": "Lava"})", "/layer: not a layer"},
        {R"({"name": "A", "colour": 1})", "/colour: unknown field"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        BuildOptions options;
        options.File = "Templates/Bad.json";
        auto world = ObjectTree::BuildTemplate(json::parse(c.Text), options);
        // Stops here if the build unexpectedly succeeded, since the next line reads the first
        // error.
        ASSERT_FALSE(world.Ok());
        EXPECT_NE(world.Errors.front().find(c.Expected), std::string::npos) << world.Errors.front();
        EXPECT_TRUE(world.Roots.empty());
        EXPECT_TRUE(SceneManager::AllObjects().empty()) << "no partial object is left in the scene";
    }

    // Lenient builds keep what they could read.
    BuildOptions lenient;
    lenient.File = "Templates/Bad.json";
    lenient.Strict = false;
    // Reuses the unknown component type. The error is still reported, so Ok() is false, but the
    // object itself is kept and there is one root.
    auto kept = ObjectTree::BuildTemplate(json::parse(cases[0].Text), lenient);
    EXPECT_FALSE(kept.Ok());
    ASSERT_EQ(kept.Roots.size(), 1u);
    EXPECT_TRUE(kept.Roots.front()->ActiveInHierarchy());
}

TEST_F(TemplateTest, ScenesHoldSeveralRootsWithReferencesAcrossThem)
{
    const char* scene = R"({"name": "Test", "objects": [
        {"name": "Canvas", "rect": true, "sizeDelta": [800, 600], "children": [
            {"name": "Panel", "rect": true, "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}]},
        {"name": "Logic", "components": [{"type": "Everything", "Muzzle": "Canvas/Panel"}]}]})";
    // AsTemplate is left alone here, and the objects land in the active scene, where Find can
    // reach them.
    BuildOptions options;
    options.File = "Scenes/Test.json";
    auto built = ObjectTree::BuildScene(json::parse(scene), options);
    ASSERT_TRUE(built.Ok()) << built.Errors.front();
    ASSERT_EQ(built.Roots.size(), 2u);
    auto* panel = GameObject::Find("Canvas/Panel");
    ASSERT_NE(panel, nullptr);
    // The anchors span the whole canvas and the size delta is zero, so the panel takes the full
    // 800.
    EXPECT_FLOAT_EQ(panel->GetRectTransform()->GetRect().Width, 800);
    // Logic and Canvas are separate roots, so this path is resolved from the scene's roots and not
    // from the object holding the reference.
    EXPECT_EQ(GameObject::Find("Logic")->GetComponent<Everything>()->Muzzle, &panel->GetTransform());
    EXPECT_EQ(panel->GetScene(), &SceneManager::ActiveScene());
}

// Shared by the announcers of a test so that calls on different objects end up in one sequence. It
// outlives a test, so it is cleared before each step that is compared.
std::vector<std::string> g_order;

// Records each lifecycle call under the name of its object, which makes the order between objects
// visible as well as the order within one.
class Announcer : public Component {
protected:
    void Awake() override { g_order.push_back(Name() + ".Awake"); }
    void OnEnable() override { g_order.push_back(Name() + ".OnEnable"); }
    void OnDisable() override { g_order.push_back(Name() + ".OnDisable"); }
    void OnDestroy() override { g_order.push_back(Name() + ".OnDestroy"); }
};

TEST_F(TemplateTest, InstantiateWakesTheCopyTopDownAndSkipsInactiveParts)
{
    TypeRegistry::RegisterComponent<Announcer>("Announcer");
    auto built = BuildTemplate(R"({"name": "P", "components": [{"type": "Announcer"}], "children": [
        {"name": "C", "components": [{"type": "Announcer"}]},
        {"name": "Off", "active": false, "components": [{"type": "Announcer"}]}]})");
    ASSERT_TRUE(built.Ok()) << built.Errors.front();
    // Drops whatever building the template may have recorded, leaving only the calls made for the
    // copy.
    g_order.clear();
    auto& copy = Instantiate(*built.Roots.front());
    // Each object is both awakened and enabled before its child is reached. Off is missing because
    // it is inactive.
    EXPECT_EQ(g_order, (std::vector<std::string>{"P.Awake", "P.OnEnable", "C.Awake", "C.OnEnable"}));
    g_order.clear();
    copy.GetTransform().Find("Off")->GetGameObject().SetActive(true);
    // Awake was only put off: it runs on the first activation, ahead of OnEnable.
    EXPECT_EQ(g_order, (std::vector<std::string>{"Off.Awake", "Off.OnEnable"}));
    g_order.clear();
    GameObject::DestroyImmediate(&copy);
    // Disabling goes from parent to child and finishes for the whole tree before destruction
    // starts, which goes in reverse order. OnDestroy on a parent therefore runs after its children
    // have had theirs.
    EXPECT_EQ(g_order, (std::vector<std::string>{"P.OnDisable", "C.OnDisable", "Off.OnDisable", "Off.OnDestroy", "C.OnDestroy",
                                                 "P.OnDestroy"}));
}

TEST_F(TemplateTest, UnregisteredComponentsCannotBeCopied)
{
    // A type local to this test and not registered, so the copy has to be refused. An exception is
    // expected here, where a silent omission would yield an incomplete object.
    struct Loose : Component {};
    auto& object = GameObject::Create("Loose");
    object.AddComponent<Loose>();
    EXPECT_THROW(Instantiate(object), std::runtime_error);
    // Only the original remains; the failed copy has left no object behind.
    EXPECT_EQ(SceneManager::AllObjects().size(), 1u);
}

struct BonusService {
    int Points = 0;
};

// One required and one optional service.
class Receiver : public Component {
public:
    ScoreService* Score = nullptr;
    BonusService* Bonus = nullptr;
    void Fields(FieldVisitor& v) override
    {
        v.Inject("Score", Score);
        v.InjectOptional("Bonus", Bonus);
    }
};

TEST_F(TemplateTest, AMissingRequiredServiceStopsTheBuildNamingServiceFieldAndReceiver)
{
    // The fixture does not register this type, and without registration the copy would be refused
    // for that reason and not for the missing service.
    TypeRegistry::RegisterComponent<Receiver>("Receiver");
    BonusService bonus;
    auto& original = GameObject::Create("Gate");
    original.AddComponent<Receiver>();

    // Both bound, then only the required one: the optional field stays null and the copy is built.
    Services::Bind(bonus);
    auto& both = Instantiate(original);
    EXPECT_EQ(both.GetComponent<Receiver>()->Score, &_score);
    EXPECT_EQ(both.GetComponent<Receiver>()->Bonus, &bonus);
    // Removes only the optional service, so the next copy shows the difference between Inject and
    // InjectOptional.
    Services::Unbind<BonusService>();
    auto& withoutBonus = Instantiate(original);
    EXPECT_EQ(withoutBonus.GetComponent<Receiver>()->Score, &_score);
    EXPECT_EQ(withoutBonus.GetComponent<Receiver>()->Bonus, nullptr);

    Services::Unbind<ScoreService>();
    // Counted at this point because the original and two earlier copies are already in the scene.
    const auto before = SceneManager::AllObjects().size();
    // The exception is caught by hand because its text is checked too: it must name the service
    // type, the field, the component and the object.
    try {
        Instantiate(original);
        ADD_FAILURE() << "a copy was built without its required service";
    } catch (const std::runtime_error& error) {
        const std::string text = error.what();
        EXPECT_NE(text.find("ScoreService"), std::string::npos) << text;
        EXPECT_NE(text.find("required field Score"), std::string::npos) << text;
        EXPECT_NE(text.find("Receiver on 'Gate'"), std::string::npos) << text;
    }
    EXPECT_EQ(SceneManager::AllObjects().size(), before) << "the refused copy leaves nothing behind";
}

TEST_F(TemplateTest, RecordsRoundTripThroughJson)
{
    Wave wave{4, "Goblin", 3};
    auto document = ToJson(wave);
    // Compared as parsed documents, so the order of keys and the spacing play no part.
    EXPECT_EQ(document, json::parse(R"({"Count": 4, "Enemy": "Goblin", "Flags": 3})"));
    Wave back;
    std::vector<std::string> errors;
    JsonReader reader("Configs/Wave.json", errors);
    // The reader passes a visitor to the callback, and the same Fields that produced the document
    // fills the record from it. Problems are collected in errors, so the list must be checked
    // before the values mean anything.
    reader.ReadObject(document, "", [&](FieldVisitor& v) { back.Fields(v); });
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(back.Enemy, "Goblin");
    EXPECT_EQ(back.Flags, 3);
}

} // namespace
