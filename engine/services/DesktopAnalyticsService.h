#pragma once

#include "engine/services/IAnalyticsService.h"
#include "engine/services/ServiceLog.h"

#include <optional>
#include <string>

namespace Engine::Services {

// Writes each event to the services journal as {"call":"event","name","parameters","flush"}, the
// parameter text kept as the game handed it over. An event's line is written when the next call
// arrives, so that a buffer send right after it is recorded as its flush flag.
class DesktopAnalyticsService final : public IAnalyticsService {
public:
    explicit DesktopAnalyticsService(ServiceLog& log) : _log(log) {}
    ~DesktopAnalyticsService() override;

    void Activate(const AnalyticsConfiguration& configuration) override;
    void ReportEvent(std::string_view name, std::string_view parameters) override;
    void SendEventsBuffer() override;

    // Writes the event still waiting for its flush flag.
    void Flush();

private:
    struct PendingEvent {
        std::string Name;
        std::string Parameters;
    };

    ServiceLog& _log;
    std::optional<PendingEvent> _pending;

    void WritePending(bool flushed);
};

} // namespace Engine::Services
