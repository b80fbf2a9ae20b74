/*
 * Answers the social calls at once by writing them to the services journal; Init settles the
 * initialised state before it runs the callback.
 */
#include "engine/services/DesktopSocialService.h"

namespace Engine::Services {

void DesktopSocialService::Init(std::function<void()> onInitComplete)
{
    _initialized = _initSucceeds;
    _log.Write("social", "init", {{"initialized", _initialized}});
    if (onInitComplete) {
        onInitComplete();
    }
}

void DesktopSocialService::ActivateApp()
{
    _log.Write("social", "activate_app", {{"initialized", _initialized}});
}

} // namespace Engine::Services
