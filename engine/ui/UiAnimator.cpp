#include "engine/ui/UiAnimator.h"

#include "engine/ui/NamedMethods.h"

namespace Engine::UI {

bool RecordingUiAnimator::FireEvent(std::string_view method)
{
    return NamedMethods::Send(GetGameObject(), method);
}

} // namespace Engine::UI
