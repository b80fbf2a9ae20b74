#pragma once

#include <optional>
#include <string_view>

namespace Engine::Tween {

enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

// The progress 0..1 eased; back and elastic overshoot between the ends, every ease maps 0 to 0 and 1 to 1.
float Evaluate(Ease ease, float t);
// "Linear", "InQuad", "OutBack", "InOutBounce", ... (case does not matter); nothing for an unknown name.
std::optional<Ease> ParseEase(std::string_view name);
std::string_view ToString(Ease ease);

} // namespace Engine::Tween
