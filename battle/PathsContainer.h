#pragma once

#include "core/config/Condition.h"
#include "engine/scene/Component.h"

#include <memory>
#include <string>
#include <vector>

namespace Orv::Battle {

class PathSectionView;

// A road section of the level and the conditions under which it is in use (none: always).
struct PathSectionsData {
    PathSectionView* View = nullptr;
    std::vector<std::shared_ptr<Orv::Core::Conditions::Condition>> Conditions;

    std::string DisplayName() const;
    void Fields(Engine::Serialize::FieldVisitor& visitor);
};

// A path: its sections in walking order.
struct PathData {
    std::string PathId;
    std::vector<PathSectionView*> PathSections;

    std::string DisplayName() const { return PathId; }
    void Fields(Engine::Serialize::FieldVisitor& visitor);
};

// The level scene's road sections and paths.
class PathsContainer final : public Engine::Scene::Component {
public:
    std::vector<PathSectionsData> PathSectionsDatas;
    std::vector<PathData> Paths;

    // The graph ids of the path's sections in section order; the path record goes to `currentPathData`.
    // Throws std::runtime_error for an unknown path or one without sections.
    std::vector<std::string> GetPathGraphIds(const std::string& pathId, const PathData*& currentPathData) const;
    std::vector<std::string> GetPathGraphIds(const std::string& pathId) const;

    void Fields(Engine::Serialize::FieldVisitor& visitor) override;
};

} // namespace Orv::Battle
