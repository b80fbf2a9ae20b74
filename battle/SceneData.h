#pragma once

#include "engine/scene/Component.h"

namespace Engine::Scene {
class Transform;
}

namespace Orv::Battle {

class PathsContainer;
class PortalsContainer;

// The battle scene's single link holder, set in the scene: the battle starter hands it to every system
// through SharedData.SceneData. It only holds references; nothing here has behaviour.
class SceneData final : public Engine::Scene::Component {
public:
    // Where the hero is placed when its spawn request carries no position.
    Engine::Scene::Transform* SpawnPoint() const { return _spawnPoint; }
    // Where the Nexus view is placed.
    Engine::Scene::Transform* NexusPoint() const { return nexusPoint; }
    // The parents of the scene's building spots, roads, portals and outposts.
    Engine::Scene::Transform* SpotsContainer() const { return _spotsContainer; }
    Orv::Battle::PathsContainer* PathsContainer() const { return _pathsContainer; }
    Orv::Battle::PortalsContainer* PortalsContainer() const { return _portalsContainer; }
    Engine::Scene::Transform* OutpostsContainer() const { return _outpostsContainer; }
    // Seconds of the level intro before the game starts.
    float IntroTime() const { return _introTime; }

    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

private:
    Engine::Scene::Transform* _spawnPoint = nullptr;
    Engine::Scene::Transform* nexusPoint = nullptr;
    Engine::Scene::Transform* _spotsContainer = nullptr;
    Orv::Battle::PathsContainer* _pathsContainer = nullptr;
    Orv::Battle::PortalsContainer* _portalsContainer = nullptr;
    Engine::Scene::Transform* _outpostsContainer = nullptr;
    float _introTime = 0.0f;
};

} // namespace Orv::Battle
