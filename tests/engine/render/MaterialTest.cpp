/*
 * Checks render code on the CPU: material properties and their JSON form, the camera's projection
 * to screen pixels, and the draw order of UI items. Each test builds its own objects, so no state
 * passes from one to another. The JSON test feeds in good and bad text and expects the error to
 * name the offending entry.
 */
#include "engine/render/Material.h"
#include "engine/render/RenderCamera.h"
#include "engine/render/UiDrawList.h"

#include "engine/core/MathUtil.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Engine::Render;

TEST(MaterialTest, NamedPropertiesAndTheColour)
{
    Material road(ShaderKind::Lit, {0.5f, 0.5f, 0.5f, 1.0f});
    EXPECT_FALSE(road.HasFloat("_Progress"));
    EXPECT_FLOAT_EQ(road.GetFloat("_Progress", -1.0f), -1.0f);
    road.SetFloat("_Progress", 0.25f);
    road.SetFloat("_Progress", 0.75f);
    EXPECT_FLOAT_EQ(road.GetFloat("_Progress"), 0.75f);
    road.SetVector("_Tiling", {12.0f, 1.0f, 0.0f, 0.0f});
    EXPECT_EQ(road.GetVector("_Tiling"), glm::vec4(12.0f, 1.0f, 0.0f, 0.0f));
    road.SetColour("_Color", {1.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_EQ(road.Colour, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    // SetColour with _Color writes the Colour field and adds no entry to the named vectors, so
    // HasVector does not find that name.
    EXPECT_FALSE(road.HasVector("_Color"));

    // A copy is an instance: writing it leaves the shared one alone.
    Material instance = road;
    instance.SetFloat("_Progress", 0.1f);
    EXPECT_FLOAT_EQ(road.GetFloat("_Progress"), 0.75f);
}

TEST(MaterialTest, FromJsonReadsContentAndRejectsBadEntries)
{
    const Material bubble = Material::FromJson(
        R"({"Shader": "Bubble", "Color": [0.4, 0.8, 1], "Floats": {"_Bubble_Size": 7}, "Vectors": {"_Tiling": [7, 1, 0, 0]}})",
        "Materials/Bubble");
    EXPECT_EQ(bubble.Shader, ShaderKind::Bubble);
    EXPECT_TRUE(bubble.IsTransparent());
    EXPECT_EQ(bubble.Colour, glm::vec4(0.4f, 0.8f, 1.0f, 1.0f));
    EXPECT_FLOAT_EQ(bubble.GetFloat("_Bubble_Size"), 7.0f);
    EXPECT_EQ(bubble.GetVector("_Tiling").x, 7.0f);

    // Each pair holds a JSON text and a fragment its error must contain. The last text is cut off,
    // so no property can be blamed and the asset name is what has to appear.
    const std::vector<std::pair<std::string, std::string>> bad = {
        {R"({"Shader": "Toon"})", "unknown shader 'Toon'"},
        {R"({"Color": [1, 0]})", "Color: expected 3 or 4"},
        {R"({"Floats": {"_Progress": "half"}})", "Floats._Progress"},
        {R"({"Vectors": {"_Tiling": 3}})", "Vectors._Tiling"},
        {"{", "Materials/Road"},
    };
    for (const auto& [text, expected] : bad) {
        try {
            Material::FromJson(text, "Materials/Road");
            ADD_FAILURE() << "accepted " << text;
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(expected), std::string::npos) << error.what();
        }
    }
}

TEST(RenderCameraTest, WorldToScreenInPixelsFromTheTopLeft)
{
    RenderCamera camera;
    camera.Position = {0.0f, 0.0f, -10.0f};
    const glm::vec2 size(800.0f, 600.0f);
    // The camera is 10 units back from the origin and looks along +Z by default, so the origin
    // lands at half of 800 by 600 and z carries the depth, 10.
    const glm::vec3 centre = camera.WorldToScreen({0.0f, 0.0f, 0.0f}, size);
    EXPECT_NEAR(centre.x, 400.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 300.0f, 1e-3f);
    EXPECT_NEAR(centre.z, 10.0f, 1e-4f);
    // Right of the camera is +X, up is +Y (towards the top of the screen), behind is negative depth.
    const glm::vec3 upRight = camera.WorldToScreen({1.0f, 1.0f, 0.0f}, size);
    EXPECT_GT(upRight.x, 400.0f);
    EXPECT_LT(upRight.y, 300.0f);
    EXPECT_LT(camera.WorldToScreen({0.0f, 0.0f, -20.0f}, size).z, 0.0f);

    // Orthographic: a point at the size's height sits on the top edge, whatever the distance.
    camera.Orthographic = true;
    // The size is half the visible height: with 5, a point at y = 5 maps to pixel row 0, even 40
    // units away.
    camera.OrthographicSize = 5.0f;
    camera.Rotation = Engine::Core::MathUtil::LookRotation({0.0f, 0.0f, 1.0f});
    EXPECT_NEAR(camera.WorldToScreen({0.0f, 5.0f, 30.0f}, size).y, 0.0f, 1e-3f);
}

TEST(UiDrawListTest, SortOrderIsStableAndClearKeepsStrings)
{
    UiDrawList list;
    list.AddQuad(UiQuad{}, 2);
    list.AddText("a", {}, 0);
    list.AddQuad(UiQuad{}, 0);
    list.AddText("b", {}, 2);
    list.AddQuad(UiQuad{}, -1);
    // The numbers are insertion indices. Orders 2, 0, 0, 2, -1 put item 4 first, then 1 and 2,
    // then 0 and 3.
    const std::vector<std::size_t> expected = {4, 1, 2, 0, 3};
    EXPECT_EQ(list.DrawOrder(), expected);

    list.Clear();
    EXPECT_TRUE(list.Items().empty());
    EXPECT_EQ(list.TextCount(), 0u);
    UiText& reused = list.AddText("again", {1, 2, 3, 4});
    EXPECT_EQ(reused.Text, "again");
    EXPECT_EQ(reused.FontSize, 24);
    EXPECT_FALSE(reused.WorldSpace);
    EXPECT_EQ(list.Text(0).Rect.Width, 3.0f);
}

} // namespace
