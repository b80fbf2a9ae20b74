/*
 * Chooses a virtual camera each update and moves the brain's own object to its state, easing
 * across when the choice changes. UpdateAll walks the enabled brains and calls ManualUpdate, which
 * picks, refreshes the states, starts or advances a blend and hands the result to Place. The last
 * placed state is kept, because a new blend may have to start from it.
 */
#include "engine/camera/CameraBrain.h"

#include "engine/camera/Camera.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/serialize/FieldVisitor.h"

#include <algorithm>

namespace Engine::Camera {

namespace {

// Position and field of view are interpolated linearly and rotation by slerp, all with the eased
// s. At t = 0.25, s = 0.0625 * 2.5 = 0.15625, so a field of view going from 60 to 40 stands at
// 56.875.
CameraState Blend(const CameraState& a, const CameraState& b, float t)
{
    // Ease in and out, so a blend neither jerks off nor stops hard.
    const float s = t * t * (3.0f - 2.0f * t);
    return CameraState{a.Position + (b.Position - a.Position) * s, Core::MathUtil::Slerp(a.Rotation, b.Rotation, s),
                       a.FieldOfView + (b.FieldOfView - a.FieldOfView) * s};
}

} // namespace

float CameraBrain::BlendProgress() const
{
    return _blending && _blendDuration > 0.0f ? std::clamp(_blendElapsed / _blendDuration, 0.0f, 1.0f) : 1.0f;
}

VirtualCamera* CameraBrain::PickBest()
{
    // With priority and stamp pairs (10, 3), (10, 5) and (5, 9), the second wins: priority decides
    // first, the larger stamp only breaks ties. Null when none is enabled.
    VirtualCamera* best = nullptr;
    for (VirtualCamera* camera : VirtualCamera::All()) {
        if (!camera->IsActiveAndEnabled()) {
            continue;
        }
        if (best == nullptr || camera->Priority() > best->Priority() ||
            (camera->Priority() == best->Priority() && camera->ActivationStamp() > best->ActivationStamp())) {
            best = camera;
        }
    }
    return best;
}

void CameraBrain::ManualUpdate(float deltaTime)
{
    VirtualCamera* best = PickBest();
    // Every enabled camera is refreshed, not just the best, because a blend also reads the state
    // of the camera it is leaving.
    for (VirtualCamera* camera : VirtualCamera::All()) {
        if (camera->IsActiveAndEnabled()) {
            camera->UpdateState();
        }
    }
    VirtualCamera* live = _live.Get();
    if (best != live) {
        if (best != nullptr && live != nullptr && DefaultBlend > 0.0f) {
            // A switch during a blend starts from wherever the picture is now.
            _from = _blending ? Scene::WeakRef<VirtualCamera>{} : _live;
            // Used when _from is empty or no longer active. Otherwise the blend follows the old
            // camera as it moves.
            _fromSnapshot = _output;
            _blending = true;
            // The switching frame adds no time, so the blend's first picture is exactly its start.
            _blendElapsed = 0.0f;
            _blendDuration = DefaultBlend;
        } else {
            // A cut: there is nothing to blend from or to, or blending is turned off.
            _blending = false;
        }
        _live = best;
        live = best;
    } else if (_blending) {
        _blendElapsed += deltaTime;
    }
    // With no live camera the object stays where it was last placed.
    if (live == nullptr) {
        _blending = false;
        return;
    }
    CameraState state = live->State();
    if (_blending) {
        // Checked before dividing, so the ratio passed to Blend stays below 1; the finished blend
        // uses the live state unchanged.
        if (_blendElapsed >= _blendDuration) {
            _blending = false;
        } else {
            VirtualCamera* from = _from.Get();
            const CameraState start = from != nullptr && from->IsActiveAndEnabled() ? from->State() : _fromSnapshot;
            state = Blend(start, state, _blendElapsed / _blendDuration);
        }
    }
    Place(state);
}

void CameraBrain::Place(const CameraState& state)
{
    _output = state;
    GetTransform().SetPositionAndRotation(state.Position, state.Rotation);
    if (auto* camera = GetComponent<Camera>()) {
        camera->FieldOfView = state.FieldOfView;
    }
}

// Call once per loop: each call adds another callback, and a second one would advance blends twice
// a frame.
void CameraBrain::Install(Engine::Core::FrameLoop& loop) { loop.Add(Engine::Core::FramePhase::CameraBrain, [] { UpdateAll(); }); }

void CameraBrain::UpdateAll()
{
    for (std::size_t i = 0; i < _brains.size(); ++i) {
        CameraBrain* brain = _brains[i];
        brain->ManualUpdate(brain->IgnoreTimeScale ? Core::Time::UnscaledDeltaTime() : Core::Time::DeltaTime());
    }
}

void CameraBrain::OnEnable()
{
    if (std::find(_brains.begin(), _brains.end(), this) == _brains.end()) {
        _brains.push_back(this);
    }
}

void CameraBrain::OnDisable() { std::erase(_brains, this); }

void CameraBrain::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor("DefaultBlend", DefaultBlend);
    visitor("IgnoreTimeScale", IgnoreTimeScale);
}

} // namespace Engine::Camera
