#pragma once

#include "engine/anim/AnimationCurve.h"
#include "engine/scene/Component.h"

#include <vector>

namespace Engine::Anim {

// Pulls the particles of systems with external forces on towards its object: within EndRange the pull is
// GravityCurve at the distance over the range (0 at the centre, 1 at the edge) times GravityMultiplier,
// in units per second squared.
class ParticleForceField : public Scene::Component {
public:
    float EndRange = 1.0f;
    AnimationCurve GravityCurve = AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
    float GravityMultiplier = 1.0f;

    void SetGravity(const AnimationCurve& curve, float multiplier = 1.0f)
    {
        GravityCurve = curve;
        GravityMultiplier = multiplier;
    }
    static const std::vector<ParticleForceField*>& All() { return _fields; }
    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    static inline std::vector<ParticleForceField*> _fields;
};

} // namespace Engine::Anim
