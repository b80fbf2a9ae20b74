/*
 * Lists the road sections' and paths' fields for serialization and turns a path id into the
 * navigation graph ids of its sections. The lookup is a linear scan followed by checks that throw,
 * so a list that is returned is not empty and matches the path's sections one for one.
 */
#include "battle/PathsContainer.h"

#include "battle/PathSectionView.h"
#include "engine/serialize/FieldVisitor.h"

#include <stdexcept>

namespace Orv::Battle {

std::string PathSectionsData::DisplayName() const { return View != nullptr ? View->DisplayName() : std::string(); }

void PathSectionsData::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor("PathSectionView", View);
    visitor("Conditions", Conditions);
}

void PathData::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor("PathId", PathId);
    visitor("PathSections", PathSections);
}

void PathsContainer::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor("PathSectionsDatas", PathSectionsDatas);
    // The key differs from the member's name, so renaming Paths must leave this string as it is.
    visitor("PathData", Paths);
}

std::vector<std::string> PathsContainer::GetPathGraphIds(const std::string& pathId,
                                                         const PathData*& currentPathData) const
{
    // Reset first, so that the null check after the loop means "not found" whatever the caller
    // passed in. With duplicate ids the first path wins.
    currentPathData = nullptr;
    for (const auto& path : Paths) {
        if (path.PathId == pathId) {
            currentPathData = &path;
            break;
        }
    }
    if (currentPathData == nullptr) {
        throw std::runtime_error("[Portal Init] There isn't path '" + pathId + "' in PathContainer!");
    }
    if (currentPathData->PathSections.empty()) {
        throw std::runtime_error("[Portal Init] There isn't path sections for path '" + pathId + "' in PathContainer!");
    }
    std::vector<std::string> ids;
    ids.reserve(currentPathData->PathSections.size());
    for (const auto* section : currentPathData->PathSections) {
        // One unset entry rejects the whole path, since skipping it would shift the ids against
        // the sections.
        if (section == nullptr) {
            throw std::runtime_error("[Portal Init] There isn't path sections for path '" + pathId +
                                     "' in PathContainer!");
        }
        ids.push_back(section->PathGraphId());
    }
    return ids;
}

std::vector<std::string> PathsContainer::GetPathGraphIds(const std::string& pathId) const
{
    const PathData* data = nullptr;
    return GetPathGraphIds(pathId, data);
}

} // namespace Orv::Battle
