#pragma once

// Applies and ends buffs. First of the buffs section: each run first ends the buffs whose time ran out or
// whose target was told to stop (BuffStopEvent), then applies this frame's CastBuffEvents. All buffs of
// one kind on one target share that kind's component: one saved value, one timer, one trigger, one
// effect. A value buff changes a float field of a buffable component by name and writes the value it
// found back when it ends; a data buff's component is read by other systems; either may lock the
// victim's control, show an effect and, when periodic, tick through a trigger entity.

#include "ecs/shared/Owner.h"
#include "engine/ecs/PackedEntity.h"
#include "engine/ecs/SystemGroup.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace Orv::Core {
struct BuffDataConfig;
struct BuffsConfig;
struct SharedData;
}
namespace Orv::Ecs {
class IBuffComponent;
}

namespace Orv::Combat {

struct BuffKind;
struct BuffableField;

class BuffSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;

private:
    // A configured buff with its templates made once.
    struct Prepared {
        std::shared_ptr<const Orv::Core::BuffDataConfig> Config;
        const BuffKind* Kind = nullptr;
        std::shared_ptr<const Orv::Ecs::IBuffComponent> Template;
        std::shared_ptr<const Orv::Ecs::IBuffComponent> Data;
        // Value buffs: the changed field; null for data buffs.
        const BuffableField* Field = nullptr;
        // False when the entry cannot be applied (its error was logged once).
        bool Valid = false;
    };

    const Prepared* Prepare(std::string_view id);
    std::int32_t BuffTarget(std::int32_t victim, const Orv::Core::BuffDataConfig& config) const;
    void EndBuffs();
    void ApplyCasts();
    void Apply(std::int32_t victim, std::string_view id, const Engine::Ecs::PackedEntity& attacker,
               Orv::Ecs::Owner owner);
    void StartVfx(std::int32_t target, const Orv::Core::BuffDataConfig& config, Orv::Ecs::IBuffComponent& buff);
    void MakeRequests(std::int32_t victim, std::string_view id, bool started);

    Engine::Ecs::World* _world = nullptr;
    const Orv::Core::BuffsConfig* _config = nullptr;
    Engine::Ecs::Filter* _castFilter = nullptr;
    Engine::Ecs::Filter* _buffFilter = nullptr;
    std::map<std::string, Prepared, std::less<>> _prepared;
};

} // namespace Orv::Combat
