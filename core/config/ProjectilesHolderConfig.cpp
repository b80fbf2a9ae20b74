/*
 * Looks up projectile and explosion records by exact id and gathers their template names, working
 * the same way for both kinds.
 */
#include "core/config/ProjectilesHolderConfig.h"

#include "core/config/ConfigLookup.h"

namespace Orv::Core {

std::vector<std::string> ProjectilesHolderConfig::TemplateNames() const
{
    std::vector<std::string> names;
    names.reserve(_datas.size());
    for (const auto& data : _datas) {
        // One entry per record in stored order, repeats and empty names included, so index i
        // belongs to _datas[i].
        names.push_back(data.ProjectileTemplate);
    }
    return names;
}

const ProjectileData* ProjectilesHolderConfig::GetData(std::string_view id) const
{
    return FindFirst(_datas, [id](const ProjectileData& d) { return d.Id == id; });
}

std::vector<std::string> ExplosionsHolderConfig::TemplateNames() const
{
    std::vector<std::string> names;
    names.reserve(_datas.size());
    for (const auto& data : _datas) {
        names.push_back(data.ExplosionTemplate);
    }
    return names;
}

const ExplosionData* ExplosionsHolderConfig::GetData(std::string_view id) const
{
    // Ids are compared only within this list, so an explosion may share its id with a projectile.
    return FindFirst(_datas, [id](const ExplosionData& d) { return d.Id == id; });
}

} // namespace Orv::Core
