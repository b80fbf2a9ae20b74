/*
 * Declares a map point that remembers its level and state and shows them through its text and
 * renderers. The controller pushes both in through SetState, and the tap handling reads them back
 * from State and LevelId.
 */
#pragma once

#include "engine/scene/Component.h"
#include "engine/serialize/AssetAddress.h"

#include <string>
#include <vector>

namespace Engine::Render {
class MeshRenderer;
}
namespace Engine::Ui {
class Text;
}

namespace Orv::Core {

// UnAvailable is the state a point has until SetState is called.
enum class MapPointState : int { UnAvailable = 0, Available = 1, Passed = 2 };

// One row of a material table, pairing a state with the material to show for it.
struct MapPointStateMaterial {
    MapPointState State = MapPointState::UnAvailable;
    Engine::Serialize::AssetAddress Material;

    void Fields(Engine::Serialize::FieldVisitor& visitor);
};

// One level's point on the global map; its collider takes the taps.
class MapPoint final : public Engine::Scene::Component {
public:
    void SetState(int level, std::string levelId, MapPointState state);
    MapPointState State() const { return _state; }
    // Empty before SetState, and for a point beyond the end of the level order.
    const std::string& LevelId() const { return _levelId; }
    // The roads drawn from this point to the next one.
    const std::vector<Engine::Render::MeshRenderer*>& Connections() const { return _connections; }

    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

private:
    // May stay null; SetState then leaves the number out.
    Engine::Ui::Text* _levelNumber = nullptr;
    std::vector<Engine::Render::MeshRenderer*> _connections;
    Engine::Render::MeshRenderer* _mainRenderer = nullptr;
    std::vector<MapPointStateMaterial> _stateMaterials;
    std::vector<MapPointStateMaterial> _connectionMaterials;
    MapPointState _state = MapPointState::UnAvailable;
    std::string _levelId;

    static const Engine::Serialize::AssetAddress* Pick(const std::vector<MapPointStateMaterial>& list, MapPointState state);
};

} // namespace Orv::Core
