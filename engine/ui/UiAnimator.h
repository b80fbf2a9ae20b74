#pragma once

#include "engine/scene/Component.h"

#include <string>
#include <string_view>
#include <vector>

namespace Engine::Ui {

// What screens and widgets ask of their animator: triggers ("Show", "Hide") and switching it on and
// off. AnimatorUiAdapter puts the engine's animator behind it; RecordingUiAnimator stands in for one
// in tests. Clip events call the object's methods by name (NamedMethods::Send does the same by hand).
class IUiAnimator {
public:
    static constexpr std::string_view ShowTrigger = "Show";
    static constexpr std::string_view HideTrigger = "Hide";

    virtual ~IUiAnimator() = default;
    virtual void SetTrigger(std::string_view name) = 0;
    virtual void SetAnimatorEnabled(bool enabled) = 0;
    virtual bool AnimatorEnabled() const = 0;
};

// A stand-in animator for tests and headless content: it records the triggers and fires clip events
// when told to, as the real clip would at its event time.
class RecordingUiAnimator : public Scene::Component, public IUiAnimator {
public:
    void SetTrigger(std::string_view name) override { _triggers.emplace_back(name); }
    void SetAnimatorEnabled(bool enabled) override { _animatorEnabled = enabled; }
    bool AnimatorEnabled() const override { return _animatorEnabled; }

    const std::vector<std::string>& Triggers() const { return _triggers; }
    void ClearTriggers() { _triggers.clear(); }
    // A clip event: calls `method` on this object's components.
    bool FireEvent(std::string_view method);

private:
    std::vector<std::string> _triggers;
    bool _animatorEnabled = true;
};

} // namespace Engine::Ui
