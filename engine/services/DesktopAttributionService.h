/*
 * Declares an attribution service whose only state is a reference to the shared journal.
 */
#pragma once

#include "engine/services/IAttributionService.h"
#include "engine/services/ServiceLog.h"

namespace Engine::Services {

// Records every attribution call in the services journal.
class DesktopAttributionService final : public IAttributionService {
public:
    explicit DesktopAttributionService(ServiceLog& log) : _log(log) {}

    void InitSdk(std::string_view developerKey, std::string_view applicationId) override;
    void SetCustomerUserId(std::string_view userId) override;
    void StartSdk() override;

private:
    // Not owned: the log must outlive this service, which DesktopServices meets by declaring
    // Journal first.
    ServiceLog& _log;
};

} // namespace Engine::Services
