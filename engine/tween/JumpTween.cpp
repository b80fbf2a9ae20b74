#include "engine/tween/Tweener.h"

#include <algorithm>
#include <cmath>

namespace Engine::Tween {

JumpTween::JumpTween(Getter getter, Setter setter, const glm::vec3& end, float height, int jumps, float duration)
    : Tween(duration), _getter(std::move(getter)), _setter(std::move(setter)), _end(end), _height(height),
      _jumps(std::max(1, jumps))
{
}

void JumpTween::Begin() { _start = _getter ? _getter() : glm::vec3{0.0f}; }

void JumpTween::Render(float loopTime)
{
    const float linear = Duration() > 0.0f ? std::clamp(loopTime / Duration(), 0.0f, 1.0f) : 1.0f;
    const float eased = Duration() > 0.0f ? Evaluate(_ease, linear) : 1.0f;
    glm::vec3 position = _start + (_end - _start) * eased;
    // Each jump is one parabola over its share of the time; the last one lands exactly on the end.
    const float phase = linear * static_cast<float>(_jumps);
    const float within = linear >= 1.0f ? 1.0f : phase - std::floor(phase);
    position.y = _start.y + (_end.y - _start.y) * linear + _height * 4.0f * within * (1.0f - within);
    if (_setter) {
        _setter(position);
    }
}

} // namespace Engine::Tween
