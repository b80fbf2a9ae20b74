/*
 * Shows a level's state on its map point by choosing materials for the point and its roads from
 * two tables filled in by Fields.
 */
#include "core/MapPoint.h"

#include "engine/render/MeshRenderer.h"
#include "engine/serialize/FieldVisitor.h"
#include "engine/ui/Text.h"

namespace Orv::Core {

void MapPointStateMaterial::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor("State", State);
    visitor("Material", Material);
}

void MapPoint::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor("LevelNumber", _levelNumber);
    visitor("Connections", _connections);
    visitor("MainRenderer", _mainRenderer);
    visitor("StateMaterials", _stateMaterials);
    visitor("ConnectionMaterials", _connectionMaterials);
}

// The first entry for the state decides. If its address is empty, or no entry matches, the list's
// first entry stands in: with entries for Available and Passed, UnAvailable gets the Available
// material. Null comes back just for an empty list, and the pointer refers into that list.
const Engine::Serialize::AssetAddress* MapPoint::Pick(const std::vector<MapPointStateMaterial>& list, MapPointState state)
{
    for (const auto& entry : list) {
        if (entry.State == state) {
            if (!entry.Material.Empty()) {
                return &entry.Material;
            }
            break;
        }
    }
    return list.empty() ? nullptr : &list.front().Material;
}

void MapPoint::SetState(int level, std::string levelId, MapPointState state)
{
    if (_levelNumber != nullptr) {
        // Levels count from 0 in code and from 1 on screen: index 0 reads "1".
        _levelNumber->SetText(std::to_string(level + 1));
    }
    _levelId = std::move(levelId);
    _state = state;
    if (const auto* material = Pick(_stateMaterials, state); material != nullptr && _mainRenderer != nullptr) {
        _mainRenderer->MaterialAddress = *material;
        // The renderer loads the material at the new address when it next draws.
        _mainRenderer->SetSharedMaterial(nullptr);
    }
    // Without road materials the roads keep their present look.
    if (const auto* material = Pick(_connectionMaterials, state)) {
        for (auto* connection : _connections) {
            if (connection != nullptr) {
                connection->MaterialAddress = *material;
                connection->SetSharedMaterial(nullptr);
            }
        }
    }
}

} // namespace Orv::Core
