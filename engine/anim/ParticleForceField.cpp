#include "engine/anim/ParticleForceField.h"

#include <algorithm>

namespace Engine::Anim {

void ParticleForceField::OnEnable()
{
    if (std::find(_fields.begin(), _fields.end(), this) == _fields.end()) {
        _fields.push_back(this);
    }
}

void ParticleForceField::OnDisable() { std::erase(_fields, this); }

} // namespace Engine::Anim
