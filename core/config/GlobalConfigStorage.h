/*
 * Holds the shared pointers through which game code reaches the configuration records, and the two
 * tables that are decoded separately from binary files. A field visitor fills the records and the
 * two table paths through the field list. BuiltInResources is set next, and LoadConfigs then uses
 * the paths to decode the tables. Before that call both table accessors return null, unless a
 * setter has supplied a table.
 */
#pragma once

#include "core/config/BuffsConfig.h"
#include "core/config/BuildingsConfig.h"
#include "core/config/CharacterHolderConfig.h"
#include "core/config/EffectsConfig.h"
#include "core/config/EnemiesConfig.h"
#include "core/config/EnemyLevelsConfig.h"
#include "core/config/IBuiltInResources.h"
#include "core/config/LevelConfig.h"
#include "core/config/LevelHolderConfig.h"
#include "core/config/NeighbourConfigs.h"
#include "core/config/OutpostConfig.h"
#include "core/config/PerkLevelsConfig.h"
#include "core/config/ProfileConfigs.h"
#include "core/config/ProjectilesHolderConfig.h"
#include "core/config/RecordFields.h"
#include "core/config/ResourcesConfig.h"
#include "core/config/TowerConfig.h"
#include "core/config/UiConfig.h"

#include <memory>
#include <string>

namespace Orv::Core {

// Declared only, since LoadConfigs takes no more than a pointer to it.
class IResourceManager;

// The one entry to all static game data: references to every configuration record and, once loaded, the
// two binary tables. Authored, read-only at run time except the LevelConfig slot, which each battle start
// fills with its level.
class GlobalConfigStorage {
public:
    std::string StartScene;
    std::string MapScene;
    // The type is written with its namespace because the member has the same name and hides it
    // inside the class. The same holds for the members below that are named after their types.
    std::shared_ptr<Orv::Core::CommonConfig> CommonConfig;
    std::shared_ptr<Orv::Core::NavigationConfig> NavigationConfig;
    std::shared_ptr<Orv::Core::TowerHolderConfig> TowerHolderConfig;
    std::shared_ptr<Orv::Core::BuildingsViewConfig> BuildingsViewConfig;
    std::shared_ptr<Orv::Core::EnemiesConfig> EnemiesConfig;
    std::shared_ptr<Orv::Core::CharacterHolderConfig> CharacterHolderConfig;
    std::shared_ptr<Orv::Core::AbilitiesHolderConfig> AbilitiesHolderConfig;
    std::shared_ptr<Orv::Core::ProjectilesHolderConfig> ProjectilesHolderConfig;
    std::shared_ptr<Orv::Core::ExplosionsHolderConfig> ExplosionsHolderConfig;
    std::shared_ptr<Orv::Core::LevelHolderConfig> LevelHolderConfig;
    std::shared_ptr<Orv::Core::MetaProfileConfig> MetaProfileConfig;
    std::shared_ptr<Orv::Core::UiConfig> UiConfig;
    std::shared_ptr<Orv::Core::ResourcesConfig> ResourcesConfig;
    // Its stored name is this exact spelling, lower-case first letter included, because the field
    // list turns member names into stored names. Renaming the member would change the key.
    std::shared_ptr<ResourceDropConfig> resourceDropConfig;
    std::shared_ptr<Orv::Core::NexusConfig> NexusConfig;
    std::shared_ptr<Orv::Core::BuffsConfig> BuffsConfig;
    std::shared_ptr<Orv::Core::EffectsConfig> EffectsConfig;
    std::shared_ptr<Orv::Core::FloatingTextConfig> FloatingTextConfig;
    std::shared_ptr<Orv::Core::QuestsConfig> QuestsConfig;
    std::shared_ptr<Orv::Core::OutpostCommonConfig> OutpostCommonConfig;
    // Shared by everyone holding this storage, so a level put here replaces the previous one for
    // all of them.
    std::shared_ptr<Orv::Core::LevelConfig> LevelConfig;
    // May be null, in which case LoadConfigs still decodes the perk table but passes it to nobody.
    std::shared_ptr<Orv::Core::PerksConfig> PerksConfig;
    std::shared_ptr<Orv::Core::MiniMapConfig> MiniMapConfig;
    std::shared_ptr<Orv::Core::TutorialsConfig> TutorialsConfig;
    std::shared_ptr<Orv::Core::DialogueConfig> DialogueConfig;
    std::shared_ptr<Orv::Core::DialogueCharactersConfig> DialogueCharactersConfig;

    // Decodes the enemy table, then the perk table, from the built-in resources; the argument is not used.
    // A missing table raises "error finding config:" and its path; a malformed one the reader's error.
    void LoadConfigs(IResourceManager* resourceManager);

    // Returns a reference to the member, so it shows a later reload or replacement; copy the
    // pointer to keep the current table alive.
    const std::shared_ptr<Orv::Core::EnemyLevelsConfig>& EnemyLevelsConfig() const { return _enemyLevelsConfig; }
    // Stores the table as given, without the RequireAttackTypes check that LoadConfigs makes.
    void EnemyLevelsConfig(std::shared_ptr<Orv::Core::EnemyLevelsConfig> value) { _enemyLevelsConfig = std::move(value); }
    const std::shared_ptr<Orv::Core::PerkLevelsConfig>& PerkLevelsConfig() const { return _perkLevelsConfig; }
    // Replaces the table here only. PerksConfig keeps the one it got from InitPerkLevels until
    // that is called again.
    void PerkLevelsConfig(std::shared_ptr<Orv::Core::PerkLevelsConfig> value) { _perkLevelsConfig = std::move(value); }

    const std::string& EnemyConfigPath() const { return _enemyConfigPath; }
    const std::string& PerkLevelsConfigPath() const { return _perkLevelsConfigPath; }

    // Where LoadConfigs finds the tables; the loader of the asset sets it.
    std::shared_ptr<const IBuiltInResources> BuiltInResources;

    // The two private paths are listed because they are stored with the record. The decoded tables
    // and BuiltInResources are left out: they are set at run time, so visitors neither read nor
    // write them.
    ORV_FIELDS(StartScene, MapScene, CommonConfig, NavigationConfig, TowerHolderConfig, BuildingsViewConfig,
               EnemiesConfig, CharacterHolderConfig, AbilitiesHolderConfig, ProjectilesHolderConfig,
               ExplosionsHolderConfig, LevelHolderConfig, MetaProfileConfig, UiConfig, ResourcesConfig,
               resourceDropConfig, NexusConfig, BuffsConfig, EffectsConfig, FloatingTextConfig, QuestsConfig,
               OutpostCommonConfig, LevelConfig, PerksConfig, MiniMapConfig, TutorialsConfig, DialogueConfig,
               DialogueCharactersConfig, _enemyConfigPath, _perkLevelsConfigPath)

private:
    // Passed unchanged to BuiltInResources, so both paths are relative to its root; messages put
    // "Resources/" in front.
    std::string _enemyConfigPath;
    std::string _perkLevelsConfigPath;
    std::shared_ptr<Orv::Core::PerkLevelsConfig> _perkLevelsConfig;
    std::shared_ptr<Orv::Core::EnemyLevelsConfig> _enemyLevelsConfig;
};

} // namespace Orv::Core
