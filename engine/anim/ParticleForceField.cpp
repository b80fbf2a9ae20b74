/*
 * Maintains the static list of enabled force fields that ParticleSystem::Simulate reads through
 * All.
 */
#include "engine/anim/ParticleForceField.h"
#include "engine/serialize/FieldVisitor.h"

#include <algorithm>

namespace Engine::Anim {

void ParticleForceField::OnEnable()
{
    // A field listed twice would pull twice.
    if (std::find(_fields.begin(), _fields.end(), this) == _fields.end()) {
        _fields.push_back(this);
    }
}

void ParticleForceField::OnDisable() { std::erase(_fields, this); }

void ParticleForceField::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor("EndRange", EndRange);
    visitor("GravityCurve", GravityCurve);
    visitor("GravityMultiplier", GravityMultiplier);
}

} // namespace Engine::Anim
