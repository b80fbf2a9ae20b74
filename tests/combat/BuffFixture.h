/*
 * Builds buff configurations in memory and drives the buff systems frame by frame for the tests
 * derived from it. A test fills the configuration with Add, builds the group with Start, queues
 * casts with Cast and then calls Frame, which moves the clock and runs the group once. Storage,
 * Shared and the world are shared by the systems in the group, and the probes let a test read
 * events before the clean-up at the end of the frame.
 */
#pragma once

// A world with the buff system between the event bus and the timers, in the battle's order, a buffs
// configuration the test fills, and a probe after the buff system that sees each frame's events.

#include "combat/BuffSystem.h"
#include "combat/CastBuffEvent.h"
#include "core/config/BuffsConfig.h"
#include "core/config/EntityKindMarker.h"
#include "core/config/GlobalConfigStorage.h"
#include "core/services/SharedData.h"
#include "ecs/EcsExtensions.h"
#include "ecs/events/EventCleanUpSystem.h"
#include "ecs/events/EventUnpackSystem.h"
#include "ecs/time/DelaySystem.h"
#include "tests/ecs/UpdateGroupFixture.h"
#include "engine/core/Time.h"
#include "engine/ecs/SystemGroup.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Orv::Combat::Testing {

inline std::shared_ptr<Orv::Core::BoxedComponent> Box(const std::string& type, nlohmann::json fields = nlohmann::json::object())
{
    auto box = std::make_shared<Orv::Core::BoxedComponent>();
    box->TypeName = type;
    box->Fields = std::move(fields);
    return box;
}

// A value buff of kind `kind` changing `field` of `affected`.
inline std::shared_ptr<Orv::Core::BuffDataConfig> ValueBuff(const std::string& id, const std::string& kind,
                                                             const std::string& affected, const std::string& field,
                                                             float value, Orv::Core::BuffType calculation,
                                                             float duration)
{
    // ChangeValueBuffType, GreaterMeansBetter and BuffEnding stay at the config's defaults; a test
    // that needs other values sets them on the returned object.
    auto buff = std::make_shared<Orv::Core::BuffDataConfig>();
    buff->Id = id;
    buff->BuffType = Box(kind);
    buff->AffectedType = Box(affected);
    buff->ParamToChange = field;
    buff->Value = value;
    buff->BuffCalculationType = calculation;
    buff->Duration = duration;
    return buff;
}

// A data buff attaching `data` of kind `kind`.
inline std::shared_ptr<Orv::Core::BuffDataConfig> DataBuff(const std::string& id, const std::string& kind,
                                                            nlohmann::json data, float duration)
{
    auto buff = std::make_shared<Orv::Core::BuffDataConfig>();
    buff->Id = id;
    buff->BuffType = Box(kind);
    buff->ChangeValueBuffType = false;
    buff->BuffCalculationType = Orv::Core::BuffType::None;
    // The same kind goes into BuffType and ComponentToAddData, a match that the shipped buffs are
    // also held to.
    buff->ComponentToAddData = Box(kind, std::move(data));
    buff->Duration = duration;
    return buff;
}

class BuffFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock is global, so it is reset here and again in TearDown to keep one test's time
        // out of the next.
        Engine::Core::Time::Reset();
        Storage.BuffsConfig = std::make_shared<Orv::Core::BuffsConfig>();
        // Shared keeps a plain pointer, so Storage has to outlive the group's use of it.
        Shared.GlobalConfigStorage = &Storage;
    }

    void TearDown() override
    {
        // A test that never called Start has no group to destroy.
        if (Group.IsInitialized()) {
            Group.Destroy();
        }
        Engine::Core::Time::Reset();
    }

    // Builds the group; `before` adds the systems that run before the buff system, `between` those after it.
    void Start(const std::function<void(Engine::Ecs::SystemGroup&)>& between = {},
               const std::function<void(Engine::Ecs::SystemGroup&)>& before = {})
    {
        Group.Add<Orv::Ecs::EventUnpackSystem>();
        // Early may be assigned after Start, as one test does, so the probe has to go on reading
        // the member and not a copy made here.
        Group.Add<Orv::Ecs::Testing::ProbeSystem>(Early);
        if (before) {
            before(Group);
        }
        Group.Add<BuffSystem>();
        if (between) {
            between(Group);
        }
        Group.Add<Orv::Ecs::Testing::ProbeSystem>(AfterBuffs);
        // Running after the buff system, the timers lose one step in the very frame they are set:
        // a 1.0 s buff has 0.9 left after its first 0.1 s frame.
        Group.Add<Orv::Ecs::DelaySystem>();
        Group.Add<Orv::Ecs::EventCleanUpSystem>();
        Group.Init();
    }

    void Add(std::shared_ptr<Orv::Core::BuffDataConfig> buff) { Storage.BuffsConfig->_buffsData.push_back(std::move(buff)); }

    void Frame(double seconds = 0.1)
    {
        Engine::Core::Time::Advance(seconds);
        Group.Run();
    }
    void Frames(int count, double seconds = 0.1)
    {
        for (int i = 0; i < count; ++i) {
            Frame(seconds);
        }
    }

    template <typename T>
    int Count()
    {
        return World->GetStore<T>().Count();
    }

    template <typename T>
    T& Get(std::int32_t entity)
    {
        return World->GetStore<T>().Get(entity);
    }

    std::int32_t NewEntity() { return World->NewEntity(); }

    // Sends a cast from `attacker` to `victim`; it is applied in the next frame.
    void Cast(std::int32_t attacker, std::int32_t victim, std::vector<std::string> ids,
              Orv::Ecs::Owner owner = Orv::Ecs::Owner::Enemy)
    {
        // The entities travel as packed handles, so one deleted before the next frame can be
        // recognised as gone.
        Orv::Ecs::EcsExtensions::SendEvent<CastBuffEvent>(
            World, CastBuffEvent{World->Pack(attacker), World->Pack(victim), owner, std::move(ids)});
    }

    Orv::Core::GlobalConfigStorage Storage;
    Orv::Core::SharedData Shared;
    std::function<void()> Early;
    std::function<void()> AfterBuffs;
    // Declaration order matters: World and Group are initialised from Owner, and Group also takes
    // the address of Shared, so they come after both.
    std::shared_ptr<Engine::Ecs::World> Owner = Engine::Ecs::World::Create();
    Engine::Ecs::World* World = Owner.get();
    Engine::Ecs::SystemGroup Group{Owner, &Shared};
};

} // namespace Orv::Combat::Testing
