#pragma once

#include "engine/scene/Component.h"

namespace Orv::Tutorial {

class TutorialLogicCore;

// The references the tutorial's step systems need; set in the tutorial's template.
class TutorialSceneLinksHandler final : public Engine::Scene::Component {
public:
    TutorialLogicCore* LogicCore() const { return _logicCore; }
    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

private:
    TutorialLogicCore* _logicCore = nullptr;
};

} // namespace Orv::Tutorial
