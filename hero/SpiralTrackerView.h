#pragma once

// On the spiral tracker's view template (with an EntityReference): a part that spins while the view is out,
// the objects shown while the tracker stands as a damage zone, and a part scaled to that zone's size.

#include "engine/scene/Component.h"

#include <vector>

namespace Engine::Scene {
class GameObject;
class Transform;
}

namespace Orv::Hero {

class SpiralTrackerView : public Engine::Scene::Component {
public:
    Engine::Scene::Transform* _rotate = nullptr;
    // Degrees a second about the spinning part's own up axis.
    float _speed = 50.0f;
    std::vector<Engine::Scene::GameObject*> _activeState;
    Engine::Scene::Transform* _rangeScaler = nullptr;

    // Scales the zone part to a diameter of twice the range.
    void SetRange(float range);
    [[nodiscard]] bool Active() const { return _active; }
    void SetActive(bool active);

    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

protected:
    void Update() override;
    // Back in its pool: the zone is hidden for the next use.
    void OnDisable() override { SetActive(false); }

private:
    bool _active = false;
};

} // namespace Orv::Hero
