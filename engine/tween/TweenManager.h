#pragma once

#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/tween/Tweener.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Engine::Core {
class FrameLoop;
}

namespace Engine::Tween {

// Runs every tween of the game: scaled ones first, then unscaled ones, once per frame in the Tweens
// phase. The first manager made becomes Current(), which scene components use.
class TweenManager {
public:
    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    static TweenManager* Current() { return _current; }

    // Advances with the engine clock in the Tweens phase of `loop` until this manager goes.
    void Install(Engine::Core::FrameLoop& loop);
    void Update(float scaledDelta, float unscaledDelta);

    template <typename T>
    std::shared_ptr<Tweener<T>> To(typename Tweener<T>::Getter getter, typename Tweener<T>::Setter setter,
                                   const T& end, float duration)
    {
        auto tween = std::make_shared<Tweener<T>>(std::move(getter), std::move(setter), end, duration);
        Add(tween);
        return tween;
    }
    std::shared_ptr<Tweener<float>> To(std::function<float()> getter, std::function<void(const float&)> setter,
                                       float end, float duration)
    {
        return To<float>(std::move(getter), std::move(setter), end, duration);
    }
    // Plays a tweener made by To again towards `end` over `duration`, as a tweener just made by To with the
    // same getter and setter would play (the ease back to DefaultEase; delay, loops, time mode and callbacks
    // back to a new tween's; target and link kept), without allocating: for a widget that animates one value
    // again and again. Refused (false, nothing changed) while the tweener still plays, once it was put in a
    // sequence, or when another live manager holds it.
    template <typename T>
    bool Replay(Tweener<T>& tween, const T& end, float duration)
    {
        if (!CanReplay(tween)) {
            return false;
        }
        tween.Retarget(end, duration);
        Readd(tween);
        return true;
    }
    std::shared_ptr<JumpTween> Jump(JumpTween::Getter getter, JumpTween::Setter setter, const glm::vec3& end,
                                    float height, int jumps, float duration);
    std::shared_ptr<Sequence> CreateSequence();
    // Calls `callback` after `delay` seconds.
    std::shared_ptr<Tween> DelayedCall(float delay, Tween::Callback callback);

    // Kills the tweens on `target`; returns how many.
    int KillAll(const void* target, bool complete = false);
    int KillAll(bool complete = false);
    [[nodiscard]] bool IsTweening(const void* target) const;
    [[nodiscard]] std::size_t ActiveCount() const;

    Ease DefaultEase = Ease::OutQuad;

private:
    static inline TweenManager* _current = nullptr;

    std::vector<std::shared_ptr<Tween>> _tweens;
    std::vector<std::shared_ptr<Tween>> _added;
    Engine::Core::FrameLoop* _loop = nullptr;
    std::uint64_t _loopHandle = 0;
    bool _updating = false;

    void Add(const std::shared_ptr<Tween>& tween);
    [[nodiscard]] bool CanReplay(const Tween& tween) const;
    void Readd(Tween& tween);
    void Run(bool unscaled, float delta);
};

} // namespace Engine::Tween
