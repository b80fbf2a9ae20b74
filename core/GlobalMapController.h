#pragma once

#include "engine/scene/Component.h"

#include <string>
#include <vector>

namespace Orv::Core {

class LevelHolderConfig;
class MapPoint;

// The map's points in level order: the first point is the first level.
class GlobalMapController final : public Engine::Scene::Component {
public:
    // `actualLevelId`: the level to play now.
    void Setup(const std::string& actualLevelId, const LevelHolderConfig& levels);
    const std::vector<MapPoint*>& Points() const { return _points; }

    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

private:
    std::vector<MapPoint*> _points;
};

} // namespace Orv::Core
