/*
 * Journals analytics calls, holding back the latest event until it is known whether a buffer send
 * follows. Reporting A, then B, then sending the buffer writes A with flush false and B with flush
 * true. At most one event waits at a time.
 */
#include "engine/services/DesktopAnalyticsService.h"

namespace Engine::Services {

DesktopAnalyticsService::~DesktopAnalyticsService()
{
    // Writes through the log reference, so the log must outlive this object; DesktopServices
    // ensures that by declaring Journal first.
    Flush();
}

void DesktopAnalyticsService::Activate(const AnalyticsConfiguration& configuration)
{
    // The waiting event goes first, which keeps the journal in call order.
    Flush();
    nlohmann::ordered_json fields;
    fields["application_key"] = configuration.ApplicationKey;
    fields["location_tracking"] = configuration.LocationTracking;
    fields["first_activation_as_update"] = configuration.HandleFirstActivationAsUpdate;
    fields["session_timeout"] = configuration.SessionTimeoutSeconds;
    fields["user_profile_id"] = configuration.UserProfileId ? nlohmann::ordered_json(*configuration.UserProfileId)
                                                            : nlohmann::ordered_json(nullptr);
    _log.Write("analytics", "activate", fields);
}

void DesktopAnalyticsService::ReportEvent(std::string_view name, std::string_view parameters)
{
    Flush();
    _pending = PendingEvent{std::string(name), std::string(parameters)};
}

void DesktopAnalyticsService::SendEventsBuffer()
{
    if (_pending) {
        WritePending(true);
    } else {
        _log.Write("analytics", "send_buffer");
    }
}

void DesktopAnalyticsService::Flush()
{
    if (_pending) {
        WritePending(false);
    }
}

void DesktopAnalyticsService::WritePending(bool flushed)
{
    nlohmann::ordered_json fields;
    fields["name"] = _pending->Name;
    fields["parameters"] = _pending->Parameters;
    fields["flush"] = flushed;
    // The fields hold copies by now; clearing before the write means a failed write is not
    // repeated.
    _pending.reset();
    _log.Write("analytics", "event", fields);
}

} // namespace Engine::Services
