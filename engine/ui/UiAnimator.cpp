/*
 * Delivers a clip event by sending its method name to the owning object.
 */
#include "engine/ui/UiAnimator.h"

#include "engine/serialize/NamedMethods.h"

namespace Engine::Ui {

bool RecordingUiAnimator::FireEvent(std::string_view method)
{
    return Serialize::NamedMethods::Send(GetGameObject(), method);
}

} // namespace Engine::Ui
