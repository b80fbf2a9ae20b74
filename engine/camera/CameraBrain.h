#pragma once

#include "engine/camera/VirtualCamera.h"
#include "engine/scene/Component.h"
#include "engine/scene/WeakRef.h"

#include <vector>

namespace Engine::Core {
class FrameLoop;
}

namespace Engine::Camera {

// Sits on the output camera. Each frame it makes the best virtual camera live, blends from the previous
// one over DefaultBlend seconds (0 cuts) and places its own object, and its Camera's field of view, there.
class CameraBrain : public Scene::Component {
public:
    float DefaultBlend = 2.0f;
    bool IgnoreTimeScale = false;

    VirtualCamera* ActiveVirtualCamera() const { return _live.Get(); }
    [[nodiscard]] bool IsBlending() const { return _blending; }
    // 0..1 through the running blend (1 when none runs).
    float BlendProgress() const;
    CameraState Output() const { return _output; }
    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

    void ManualUpdate(float deltaTime);

    static const std::vector<CameraBrain*>& All() { return _brains; }
    // Updates every enabled brain in the CameraBrain phase.
    static void Install(Engine::Core::FrameLoop& loop);
    static void UpdateAll();
    // The best live candidate: highest priority, then the most recently raised.
    static VirtualCamera* PickBest();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    static inline std::vector<CameraBrain*> _brains;

    Scene::WeakRef<VirtualCamera> _live;
    Scene::WeakRef<VirtualCamera> _from;
    CameraState _fromSnapshot;
    CameraState _output;
    bool _blending = false;
    float _blendElapsed = 0.0f;
    float _blendDuration = 0.0f;

    void Place(const CameraState& state);
};

} // namespace Engine::Camera
