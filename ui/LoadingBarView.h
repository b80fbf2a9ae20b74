#pragma once

#include "engine/async/Awaitables.h"
#include "engine/scene/Component.h"

namespace Engine::Ui {
class Slider;
class Text;
}

namespace Orv::Ui {

// The loading cover's progress bar with its percentage, written in white and in black.
class LoadingBarView final : public Engine::Scene::Component {
public:
    float Progress() const;
    void SetProgress(float value);
    // A wait of `stepCount` steps of game time.
    Engine::Async::GameDelay ProgressIterator(int stepCount) const
    {
        return Engine::Async::GameDelay(static_cast<double>(stepCount) * _progressStepSpeed);
    }
    float ProgressStepSpeed() const { return _progressStepSpeed; }

    // "{0}%" of value x 100, rounded half to even.
    static std::string PercentText(float value);

    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

private:
    Engine::Ui::Slider* _progress = nullptr;
    Engine::Ui::Text* _loadingPercentWhite = nullptr;
    Engine::Ui::Text* _loadingPercentBlack = nullptr;
    float _progressStepSpeed = 0.05f;
    float _value = 0.0f;
};

} // namespace Orv::Ui
