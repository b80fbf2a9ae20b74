/*
 * Keeps a slider and two percentage labels on the same progress value, and works with any of them
 * missing.
 */
#include "ui/LoadingBarView.h"

#include "engine/serialize/FieldVisitor.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <cfenv>
#include <cmath>
#include <string>

namespace Orv::Ui {

void LoadingBarView::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor("Progress", _progress);
    visitor("LoadingPercentWhite", _loadingPercentWhite);
    visitor("LoadingPercentBlack", _loadingPercentBlack);
    visitor("ProgressStepSpeed", _progressStepSpeed);
}

float LoadingBarView::Progress() const
{
    // Without a slider, the value last given to SetProgress is returned.
    return _progress != nullptr ? _progress->Value() : _value;
}

std::string LoadingBarView::PercentText(float value)
{
    // Ties go to the even number: 0.125 gives 12.5 and is written 12%, while 0.375 gives 37.5 and
    // is written 38%.
    const float product = value * 100.0f;
    // nearbyint honours the default rounding mode: to nearest, ties to even.
    return std::to_string(static_cast<long>(std::nearbyint(product))) + "%";
}

void LoadingBarView::SetProgress(float value)
{
    _value = value;
    if (_progress != nullptr) {
        // Moves the slider without calling its change listeners.
        _progress->SetValueWithoutNotify(value);
    }
    const std::string text = PercentText(value);
    for (auto* label : {_loadingPercentWhite, _loadingPercentBlack}) {
        if (label != nullptr) {
            label->SetText(text);
        }
    }
}

} // namespace Orv::Ui
