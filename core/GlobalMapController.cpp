/*
 * Gives each map point a state from its place relative to the level to play now, so the order of
 * the point list has to match the configured level order.
 */
#include "core/GlobalMapController.h"

#include "core/MapPoint.h"
#include "core/config/LevelHolderConfig.h"
#include "engine/serialize/FieldVisitor.h"

namespace Orv::Core {

void GlobalMapController::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor("Points", _points);
}

void GlobalMapController::Setup(const std::string& actualLevelId, const LevelHolderConfig& levels)
{
    const int current = levels.GetLevelIndex(actualLevelId);
    const auto& order = levels.MapLevels();
    for (std::size_t i = 0; i < _points.size(); ++i) {
        // An empty slot is skipped but still uses up its index, so later points keep their levels.
        if (_points[i] == nullptr) {
            continue;
        }
        const int index = static_cast<int>(i);
        const std::string levelId = i < order.size() ? order[i] : std::string();
        // With current at 2, points 0 and 1 are passed, 2 is available and 3 onwards are
        // unavailable.
        const MapPointState state = index < current    ? MapPointState::Passed
                                    : index == current ? MapPointState::Available
                                                       : MapPointState::UnAvailable;
        _points[i]->SetState(index, levelId, state);
    }
}

} // namespace Orv::Core
