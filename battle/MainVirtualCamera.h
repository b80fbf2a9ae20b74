#pragma once

#include "engine/scene/Component.h"

namespace Orv::Battle {

// Marks the scene object that carries the battle's virtual camera.
class MainVirtualCamera final : public Engine::Scene::Component {
public:
    void Fields(Engine::Serialize::FieldVisitor&) override {}
};

} // namespace Orv::Battle
