#pragma once

#include "engine/scene/Color.h"
#include "engine/scene/Component.h"

#include <memory>

namespace Engine::Tween {
class Tween;
}

namespace Engine::Camera {

// A full-screen colour drawn over the picture with its alpha: 0 shows the scene, 1 hides it.
class ScreenFader : public Scene::Component {
public:
    Scene::Color Colour = Scene::Color::Black();

    float Alpha() const { return _alpha; }
    void SetAlpha(float alpha);
    // Fades to `alpha` over `duration` seconds (unscaled by default: fades run through pauses); without a
    // tween manager, or with no duration, the alpha is set at once.
    std::shared_ptr<Tween::Tween> FadeTo(float alpha, float duration, bool unscaledTime = true);
    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

protected:
    void OnDestroy() override;

private:
    float _alpha = 0.0f;
};

} // namespace Engine::Camera
