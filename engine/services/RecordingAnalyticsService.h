/*
 * Stores copies of activations and events and counts buffer sends, so a test can check which event
 * was followed by a send. The link between the two is a private flag that ReportEvent sets and
 * SendEventsBuffer clears.
 */
#pragma once

#include "engine/services/IAnalyticsService.h"

#include <string>
#include <vector>

namespace Engine::Services {

// Test double: keeps every call. A buffer send marks the event right before it as flushed.
class RecordingAnalyticsService final : public IAnalyticsService {
public:
    struct Event {
        std::string Name;
        std::string Parameters;
        bool Flushed = false;
    };

    void Activate(const AnalyticsConfiguration& configuration) override { Activations.push_back(configuration); }
    void ReportEvent(std::string_view name, std::string_view parameters) override
    {
        Events.push_back({std::string(name), std::string(parameters), false});
        _lastCallWasEvent = true;
    }
    void SendEventsBuffer() override
    {
        ++BufferSends;
        // Reporting A, then B, then sending marks B and leaves A unflushed; a second send straight
        // after raises only the count. The empty check guards back() when a test has cleared
        // Events.
        if (_lastCallWasEvent && !Events.empty()) {
            Events.back().Flushed = true;
        }
        _lastCallWasEvent = false;
    }

    // Events of one name, in order.
    std::vector<Event> Named(std::string_view name) const
    {
        std::vector<Event> found;
        for (const Event& event : Events) {
            if (event.Name == name) {
                found.push_back(event);
            }
        }
        return found;
    }

    std::vector<AnalyticsConfiguration> Activations;
    std::vector<Event> Events;
    int BufferSends = 0;

private:
    bool _lastCallWasEvent = false;
};

} // namespace Engine::Services
