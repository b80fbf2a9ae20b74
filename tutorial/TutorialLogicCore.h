#pragma once

#include "engine/scene/Component.h"

#include <optional>
#include <vector>

namespace Engine::Scene {
class Transform;
}

namespace Orv::Tutorial {

class TutorialSceneLinksHandler;
class TutorialStep;

// The root of a tutorial's template: its steps (children of the steps container) and its scene links.
class TutorialLogicCore final : public Engine::Scene::Component {
public:
    TutorialSceneLinksHandler* SceneLinksHandler() const { return _tutorialSceneLinksHandler; }
    // On the first call: the children of the steps container, in child order, that carry a step and are
    // active in the hierarchy at that moment; the same list on every later call.
    const std::vector<TutorialStep*>& GetSteps();
    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

private:
    Engine::Scene::Transform* _stepsContainer = nullptr;
    TutorialSceneLinksHandler* _tutorialSceneLinksHandler = nullptr;
    std::optional<std::vector<TutorialStep*>> _stepsCache;
};

} // namespace Orv::Tutorial
