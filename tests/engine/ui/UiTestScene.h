/*
 * Gives each UI test an empty scene, a UI system with a known window size and a driver that acts
 * on that system. A test makes a root with Canvas and hangs rectangles under it with Rect or
 * FullScreen. The objects live in the scene rather than in the fixture, so SceneManager is reset
 * both before and after a test.
 */
#pragma once

#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTestDriver.h"

#include <gtest/gtest.h>

namespace UiTest {

using Engine::Scene::GameObject;
using Engine::Scene::RectTransform;
using Engine::Scene::SceneManager;

// A fresh world with a UI on a 1920 x 1080 window, and small builders for rect objects.
class UiFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        SceneManager::Reset();
        ui.SetScreenSize({1920.0f, 1080.0f});
    }
    void TearDown() override { SceneManager::Reset(); }

    GameObject& Canvas(const char* name, int sortingOrder = 0)
    {
        auto& object = GameObject::Create(name, nullptr, GameObject::TransformKind::Rect);
        object.AddComponent<Engine::Ui::Canvas>().SortingOrder = sortingOrder;
        return object;
    }

    // A rectangle under `parent`: anchored at a point (or stretched when the anchors differ).
    static GameObject& Rect(const char* name, GameObject& parent, glm::vec2 size, glm::vec2 position = {0, 0},
                            glm::vec2 anchorMin = {0.5f, 0.5f}, glm::vec2 anchorMax = {0.5f, 0.5f},
                            glm::vec2 pivot = {0.5f, 0.5f})
    {
        auto& object = GameObject::Create(name, &parent.GetTransform(), GameObject::TransformKind::Rect);
        auto* rt = object.GetRectTransform();
        rt->SetAnchorMin(anchorMin);
        rt->SetAnchorMax(anchorMax);
        rt->SetPivot(pivot);
        rt->SetAnchoredPosition(position);
        rt->SetSizeDelta(size);
        return object;
    }
    static GameObject& FullScreen(const char* name, GameObject& parent)
    {
        // Zero size with anchors at opposite corners makes the rectangle match its parent's edges.
        return Rect(name, parent, {0, 0}, {0, 0}, {0, 0}, {1, 1});
    }

    // Declared before the driver, which is constructed from it and destroyed first.
    Engine::Ui::UiSystem ui;
    Engine::Ui::UiTestDriver driver{ui};
};

} // namespace UiTest
