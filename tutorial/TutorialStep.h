#pragma once

#include "engine/scene/Component.h"
#include "tutorial/ITutorialComponent.h"

#include <memory>
#include <vector>

namespace Orv::Tutorial {

// One step of a tutorial: sub-steps that run side by side. The step object's name is the step's name in
// analytics.
class TutorialStep final : public Engine::Scene::Component {
public:
    const std::vector<std::shared_ptr<const ITutorialComponent>>& SubSteps() const { return _subSteps; }
    void AddSubStep(std::shared_ptr<const ITutorialComponent> subStep) { _subSteps.push_back(std::move(subStep)); }
    void Fields(Engine::Serialize::FieldVisitor&) override {}

private:
    std::vector<std::shared_ptr<const ITutorialComponent>> _subSteps;
};

} // namespace Orv::Tutorial
