/*
 * Spins one part each frame and sizes and shows the damage zone on request; parts that are not set
 * are skipped.
 */
#include "hero/SpiralTrackerView.h"

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/serialize/FieldVisitor.h"

namespace Orv::Hero {

void SpiralTrackerView::SetRange(float range)
{
    if (_rangeScaler != nullptr) {
        // A range of 3 gives a scale of 6 on all three axes.
        _rangeScaler->SetLocalScale(glm::vec3(2.0f * range));
    }
}

void SpiralTrackerView::SetActive(bool active)
{
    _active = active;
    for (auto* object : _activeState) {
        if (object != nullptr) {
            object->SetActive(active);
        }
    }
}

void SpiralTrackerView::Update()
{
    if (_rotate != nullptr) {
        // Scaled by frame time: at 50 degrees a second, a 0.02 second frame turns it 1 degree.
        _rotate->Rotate(glm::vec3(0.0f, _speed * Engine::Core::Time::DeltaTime(), 0.0f));
    }
}

void SpiralTrackerView::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor("_rotate", _rotate);
    visitor("_speed", _speed);
    visitor("_activeState", _activeState);
    visitor("_rangeScaler", _rangeScaler);
}

} // namespace Orv::Hero
