#pragma once

#include "engine/tween/Tween.h"

#include <glm/common.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <functional>
#include <optional>

namespace Engine::Tween {

// A value carried from its start (read through the getter when the tween starts, or given with From)
// to its end, written through the setter at every step.
template <typename T>
class Tweener final : public Tween {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;

    Tweener(Getter getter, Setter setter, const T& end, float duration)
        : Tween(duration), _getter(std::move(getter)), _setter(std::move(setter)), _end(end)
    {
    }

    Tweener& From(const T& start)
    {
        _from = start;
        return *this;
    }
    const T& StartValue() const { return _start; }
    const T& EndValue() const { return _end; }

protected:
    friend class TweenManager;
    // A just-made tweener towards `end` again, with the same getter and setter (see TweenManager::Replay).
    void Retarget(const T& end, float duration)
    {
        Rewind(duration);
        _end = end;
        _start = T{};
        _from.reset();
    }

    void Begin() override { _start = _from ? *_from : (_getter ? _getter() : T{}); }
    void Render(float loopTime) override
    {
        const float progress = Duration() > 0.0f ? Evaluate(_ease, loopTime / Duration()) : 1.0f;
        if (_setter) {
            _setter(_start + (_end - _start) * progress);
        }
    }

private:
    Getter _getter;
    Setter _setter;
    T _end;
    T _start{};
    std::optional<T> _from;
};

// Jumps a position to its end: the ground track follows the ease, the height rises and falls `jumps`
// times by `height` on top of it.
class JumpTween final : public Tween {
public:
    using Getter = std::function<glm::vec3()>;
    using Setter = std::function<void(const glm::vec3&)>;

    JumpTween(Getter getter, Setter setter, const glm::vec3& end, float height, int jumps, float duration);

protected:
    void Begin() override;
    void Render(float loopTime) override;

private:
    Getter _getter;
    Setter _setter;
    glm::vec3 _end;
    glm::vec3 _start{0.0f};
    float _height;
    int _jumps;
};

} // namespace Engine::Tween
