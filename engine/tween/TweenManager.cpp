/*
 * Keeps the running tweens in two lists and advances them once per frame from the frame loop. New
 * tweens enter through Add, into _tweens normally or into _added while an update runs, and the
 * latter join at its end. Killing clears a tween's active flag but leaves its entry until Update
 * sweeps it and sets its _manager to null. Replay reads that pointer to tell whether a finished
 * tween must be listed again or still is.
 */
#include "engine/tween/TweenManager.h"

#include "engine/core/FrameLoop.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace Engine::Tween {

namespace {

// The callable behind DelayedCall: nothing to animate, only time to wait.
class DelayTween final : public Tween {
public:
    // The wait is the tween's duration, not its delay, so completion marks its end and Delay()
    // answers 0.
    explicit DelayTween(float delay) : Tween(delay) {}

protected:
    void Render(float) override {}
};

} // namespace

TweenManager::TweenManager()
{
    // A later manager does not replace the current one; once that is destroyed, the next one
    // constructed becomes current.
    if (_current == nullptr) {
        _current = this;
    }
}

TweenManager::~TweenManager()
{
    // Callers may still hold these tweens. A null manager lets another manager replay them.
    for (auto* list : {&_tweens, &_added}) {
        for (const auto& tween : *list) {
            tween->_manager = nullptr;
        }
    }
    // The loop's callback captures this, so it must not outlive the manager, and the loop must
    // still exist here.
    if (_loop != nullptr) {
        _loop->Remove(_loopHandle);
    }
    if (_current == this) {
        _current = nullptr;
    }
}

void TweenManager::Install(Engine::Core::FrameLoop& loop)
{
    // Without this, a second Install would leave the old callback in place and both would advance
    // the tweens.
    if (_loop != nullptr) {
        _loop->Remove(_loopHandle);
    }
    _loop = &loop;
    _loopHandle = loop.Add(Engine::Core::FramePhase::Tweens, [this] {
        Update(Core::Time::DeltaTime(), Core::Time::UnscaledDeltaTime());
    });
}

// Overwrites the ease set by a constructor, which is why CreateSequence and DelayedCall choose
// Linear after calling it. A tween made by a callback goes to _added, where the running pass
// cannot reach it in the same frame.
void TweenManager::Add(const std::shared_ptr<Tween>& tween)
{
    tween->SetEase(DefaultEase);
    tween->_manager = this;
    (_updating ? _added : _tweens).push_back(tween);
}

bool TweenManager::CanReplay(const Tween& tween) const
{
    return !tween.IsActive() && !tween.InSequence() && (tween._manager == nullptr || tween._manager == this);
}

// A tween listed twice would advance twice per frame, so it goes through Add only when no manager
// lists it.
void TweenManager::Readd(Tween& tween)
{
    if (tween._manager == nullptr) {
        Add(tween.shared_from_this());
        return;
    }
    // Still in a list (killed or finished since the last sweep): it stays where it is. A tween made during
    // an update waits for the next one, and so does one replayed then.
    tween.SetEase(DefaultEase);
    tween._held = _updating;
}

std::shared_ptr<JumpTween> TweenManager::Jump(JumpTween::Getter getter, JumpTween::Setter setter,
                                              const glm::vec3& end, float height, int jumps, float duration)
{
    auto tween = std::make_shared<JumpTween>(std::move(getter), std::move(setter), end, height, jumps, duration);
    Add(tween);
    return tween;
}

std::shared_ptr<Sequence> TweenManager::CreateSequence()
{
    auto sequence = std::make_shared<Sequence>();
    Add(sequence);
    sequence->SetEase(Ease::Linear);
    return sequence;
}

// The callback hangs on completion: Kill(true) runs it early, Kill(false) drops it, and a delay of
// 0 still waits for an Update.
std::shared_ptr<Tween> TweenManager::DelayedCall(float delay, Tween::Callback callback)
{
    auto tween = std::make_shared<DelayTween>(delay);
    Add(tween);
    tween->SetEase(Ease::Linear);
    tween->OnComplete(std::move(callback));
    return tween;
}

void TweenManager::Run(bool unscaled, float delta)
{
    // Index loop: callbacks may add tweens (they wait for the next frame) or kill any tween.
    for (std::size_t i = 0; i < _tweens.size(); ++i) {
        const std::shared_ptr<Tween> tween = _tweens[i];
        if (tween->IsActive() && !tween->InSequence() && !tween->_held && tween->IsUnscaled() == unscaled) {
            tween->Advance(delta);
        }
    }
}

void TweenManager::Update(float scaledDelta, float unscaledDelta)
{
    _updating = true;
    Run(false, scaledDelta);
    Run(true, unscaledDelta);
    _updating = false;
    // Sweeping waits until both passes are over, so indices stay valid while callbacks kill
    // tweens. Tweens in a sequence leave the list too, since the sequence holds and moves them.
    std::erase_if(_tweens, [](const std::shared_ptr<Tween>& t) {
        t->_held = false;
        if (!t->IsActive() || t->InSequence()) {
            t->_manager = nullptr;
            return true;
        }
        return false;
    });
    for (const auto& tween : _added) {
        tween->_held = false;
    }
    _tweens.insert(_tweens.end(), _added.begin(), _added.end());
    _added.clear();
}

// The size is read again at each step: a matching tween that a callback adds meanwhile lands
// further along and is killed as well. A null target matches tweens that were never given one.
int TweenManager::KillAll(const void* target, bool complete)
{
    int killed = 0;
    for (auto* list : {&_tweens, &_added}) {
        for (std::size_t i = 0; i < list->size(); ++i) {
            const std::shared_ptr<Tween> tween = (*list)[i];
            if (tween->IsActive() && tween->Target() == target) {
                tween->Kill(complete);
                ++killed;
            }
        }
    }
    return killed;
}

int TweenManager::KillAll(bool complete)
{
    int killed = 0;
    for (auto* list : {&_tweens, &_added}) {
        for (std::size_t i = 0; i < list->size(); ++i) {
            const std::shared_ptr<Tween> tween = (*list)[i];
            // Tweens in a sequence are passed over here, unlike in the overload by target.
            if (tween->IsActive() && !tween->InSequence()) {
                tween->Kill(complete);
                ++killed;
            }
        }
    }
    return killed;
}

// Paused and delayed tweens count as well, and searching _added finds those made earlier in a
// running update.
bool TweenManager::IsTweening(const void* target) const
{
    return std::any_of(_tweens.begin(), _tweens.end(), [target](const auto& t) {
               return t->IsActive() && t->Target() == target;
           }) ||
           std::any_of(_added.begin(), _added.end(), [target](const auto& t) {
               return t->IsActive() && t->Target() == target;
           });
}

// Tweens in a sequence are left out, so a sequence counts as one.
std::size_t TweenManager::ActiveCount() const
{
    return static_cast<std::size_t>(std::count_if(_tweens.begin(), _tweens.end(), [](const auto& t) {
               return t->IsActive() && !t->InSequence();
           })) +
           static_cast<std::size_t>(std::count_if(_added.begin(), _added.end(), [](const auto& t) {
               return t->IsActive() && !t->InSequence();
           }));
}

} // namespace Engine::Tween
