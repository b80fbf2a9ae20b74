#pragma once

// The common part of the five ability kinds: id, icon, aim marker and level records of one kind, and the
// entity every kind starts from (owner, id, icon, level, charges, reload time, next level's conditions and
// price). Each kind adds and refreshes its own component.

#include "hero/IAbility.h"

#include "core/config/RecordFields.h"

#include <string>
#include <vector>

namespace Orv::Hero {

// The parts of the ability entity that do not depend on the kind (implemented once, in AbilityKinds.cpp).
struct AbilityEntity {
    static std::int32_t Create(Engine::Ecs::World* world, std::int32_t owner, const IAbility& config, int level,
                               const class AbilityLevel* record, const AbilityLevel* next);
    static void Update(std::int32_t entity, Engine::Ecs::World* world, int level, const AbilityLevel* record,
                       const AbilityLevel* next);
    // True while a tutorial that blocks the game runs (some entity holds TutorialStateComponent).
    static bool TutorialRuns(Engine::Ecs::World* world);
};

template <typename T>
class Ability : public IAbility {
public:
    const std::string& Id() const override { return _id; }
    const std::string& Icon() const override { return _icon; }
    const std::string& AimingView() const override { return _aimingView; }
    const std::vector<T>& Levels() const { return _levels; }

    // The first record of that level, or null; records need not be sorted or contiguous.
    const T* GetLevel(int level) const
    {
        for (const T& record : _levels) {
            if (record.Level() == level) {
                return &record;
            }
        }
        return nullptr;
    }
    bool HaveLevel(int level) const override { return GetLevel(level) != nullptr; }

    std::int32_t CreateAbility(Engine::Ecs::World* world, std::int32_t owner, int level) const override
    {
        const std::int32_t entity =
            AbilityEntity::Create(world, owner, *this, level, level > 0 ? GetLevel(level) : nullptr, GetLevel(level + 1));
        AddAbilityComponents(entity, world, owner, level);
        return entity;
    }

    void UpdateAbility(std::int32_t entity, Engine::Ecs::World* world, int level) const override
    {
        const T* record = GetLevel(level);
        AbilityEntity::Update(entity, world, level, record, GetLevel(level + 1));
        if (record != nullptr) {
            UpdateAbilityComponents(entity, world, level);
        }
    }

    std::string _id;
    std::string _icon;
    std::string _aimingView;
    std::vector<T> _levels;

    template <typename Visitor>
    void Fields(Visitor& visit)
    {
        visit("Id", _id);
        visit("Icon", _icon);
        visit("AimingView", _aimingView);
        visit("_levels", _levels);
    }

protected:
    virtual void AddAbilityComponents(std::int32_t entity, Engine::Ecs::World* world, std::int32_t owner,
                                      int level) const = 0;
    virtual void UpdateAbilityComponents(std::int32_t entity, Engine::Ecs::World* world, int level) const = 0;
};

} // namespace Orv::Hero
