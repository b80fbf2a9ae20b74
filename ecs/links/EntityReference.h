#pragma once

#include "engine/ecs/PackedEntity.h"
#include "engine/scene/Component.h"

namespace Orv::Ecs {

// On every view object: the entity that the view shows.
class EntityReference : public Engine::Scene::Component {
public:
    Engine::Ecs::PackedEntity Entity;
};

} // namespace Orv::Ecs
