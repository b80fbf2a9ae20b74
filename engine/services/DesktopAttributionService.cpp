/*
 * Turns each attribution call into one journal entry at once, passing the arguments on unchanged
 * and keeping no state between calls.
 */
#include "engine/services/DesktopAttributionService.h"

namespace Engine::Services {

void DesktopAttributionService::InitSdk(std::string_view developerKey, std::string_view applicationId)
{
    _log.Write("attribution", "init", {{"developer_key", developerKey}, {"application_id", applicationId}});
}

void DesktopAttributionService::SetCustomerUserId(std::string_view userId)
{
    _log.Write("attribution", "customer_user_id", {{"user_id", userId}});
}

void DesktopAttributionService::StartSdk()
{
    // Written without fields, whether or not InitSdk ran before.
    _log.Write("attribution", "start");
}

} // namespace Engine::Services
