#pragma once

#include "engine/tween/Tween.h"

#include <memory>
#include <vector>

namespace Engine::Tween {

// Tweens, intervals and callbacks on one time line. A child belongs to the sequence from the moment it is
// added: the sequence moves it and the manager no longer does.
class Sequence final : public Tween {
public:
    Sequence() : Tween(0.0f) { _ease = Ease::Linear; }

    Sequence& Append(const std::shared_ptr<Tween>& tween);
    // Starts with the tween appended or inserted last.
    Sequence& Join(const std::shared_ptr<Tween>& tween);
    Sequence& Insert(float at, const std::shared_ptr<Tween>& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(Callback callback);
    Sequence& InsertCallback(float at, Callback callback);

protected:
    void Render(float loopTime) override;

private:
    struct Item {
        float Start = 0.0f;
        std::shared_ptr<Tween> Child;
        Callback Call;
        bool Called = false;
    };

    std::vector<Item> _items;
    float _lastStart = 0.0f;
    float _lastTime = -1.0f;

    void Add(float at, const std::shared_ptr<Tween>& tween);
    void Grow(float end);
};

} // namespace Engine::Tween
