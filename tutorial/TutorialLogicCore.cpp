/*
 * Collects the playable steps of a tutorial from the scene objects under its container, once, and
 * names the two references the template supplies.
 */
#include "tutorial/TutorialLogicCore.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/serialize/FieldVisitor.h"
#include "tutorial/TutorialSceneLinksHandler.h"
#include "tutorial/TutorialStep.h"

namespace Orv::Tutorial {

const std::vector<TutorialStep*>& TutorialLogicCore::GetSteps()
{
    if (!_stepsCache) {
        // The cache is filled before the container is checked, so a missing container or one
        // without steps is remembered as an empty list too and is not looked through again.
        _stepsCache.emplace();
        if (_stepsContainer != nullptr) {
            for (auto* child : _stepsContainer->Children()) {
                auto& object = child->GetGameObject();
                if (auto* step = object.GetComponent<TutorialStep>(); step != nullptr && object.ActiveInHierarchy()) {
                    _stepsCache->push_back(step);
                }
            }
        }
    }
    return *_stepsCache;
}

void TutorialLogicCore::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor("StepsContainer", _stepsContainer);
    visitor("TutorialSceneLinksHandler", _tutorialSceneLinksHandler);
}
} // namespace Orv::Tutorial
