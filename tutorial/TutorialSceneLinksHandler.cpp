/*
 * Names the logic core reference so the template can supply it under LogicCore.
 */
#include "tutorial/TutorialSceneLinksHandler.h"

#include "engine/serialize/FieldVisitor.h"
#include "tutorial/TutorialLogicCore.h"

namespace Orv::Tutorial {

void TutorialSceneLinksHandler::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor("LogicCore", _logicCore);
}

} // namespace Orv::Tutorial
