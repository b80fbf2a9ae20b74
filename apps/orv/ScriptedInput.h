#pragma once

#include "apps/orv/InputScript.h"

#include "engine/ui/PointerInput.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Engine::Ui {
class UiSystem;
}

namespace Orv::App {

// Plays an input script as fingers on the screen. It is the UI's pointer source: it hands on what the real
// source reports (the window's mouse and touches, when there is one) and adds one finger per scripted step
// that is pressing, so a script never takes the mouse away from the player. Advance runs once a frame
// before the UI's events; the presses then go through the same hit testing and routing as a real touch.
class ScriptedInput final : public Engine::Ui::IPointerSource {
public:
    // Fingers of the script use ids from here up, clear of the mouse's and the touch screen's.
    static constexpr int FirstPointerId = 1000;

    ScriptedInput(InputScript script, Engine::Ui::UiSystem& ui, const Engine::Ui::IPointerSource* real);

    // Moves the script to `frame` (0 for the run's first): waits that came start their parts, due steps
    // press, move or lift their fingers, due pictures and the end are reported below.
    void Advance(std::int64_t frame);
    void Read(std::vector<Engine::Ui::PointerState>& out) const override;

    // The files of the pictures due in the frame last advanced to.
    const std::vector<std::string>& DueShots() const { return _dueShots; }
    bool QuitDue() const { return _quitDue; }
    // What the script still waited for when the run ended; nothing when every wait came.
    std::optional<std::string> Unfinished() const;
    // How many presses found nothing to press at their path (each is logged as it happens).
    int Missed() const { return _missed; }

private:
    struct Finger {
        bool Active = false;
        bool Down = false;
        bool Tapped = false;
        glm::vec2 Start{0.0f};
        glm::vec2 Position{0.0f};
    };
    // A repeated step says once that it found nothing there, or something on top.
    struct Reported {
        bool Missing = false;
        bool Covered = false;
    };

    std::optional<glm::vec2> CenterOf(std::size_t index);
    void Play(std::size_t index, std::int64_t local);

    InputScript _script;
    Engine::Ui::UiSystem& _ui;
    const Engine::Ui::IPointerSource* _real;
    std::vector<Finger> _fingers;  // one per step
    std::vector<Reported> _reported;
    // The frame each part began in (part 0 with the run), unknown until its wait came.
    std::vector<std::optional<std::int64_t>> _partStart;
    std::int64_t _frame = -1;
    std::vector<std::string> _dueShots;
    bool _quitDue = false;
    int _missed = 0;
};

} // namespace Orv::App
