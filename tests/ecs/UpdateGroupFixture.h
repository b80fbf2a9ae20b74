#pragma once

#include "ecs/EcsExtensions.h"
#include "ecs/events/EventCleanUpSystem.h"
#include "ecs/events/EventUnpackSystem.h"
#include "ecs/time/DelaySystem.h"
#include "ecs/time/PauseComponent.h"
#include "ecs/time/LifetimeSystem.h"
#include "ecs/time/PauseSystem.h"
#include "ecs/time/ReloadingSystem.h"
#include "engine/core/Time.h"
#include "engine/ecs/SystemGroup.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace Orv::Ecs::Testing {

// A run system that calls whatever the test puts in it.
class ProbeSystem final : public Engine::Ecs::IRunSystem {
public:
    explicit ProbeSystem(std::function<void()>& action) : _action(action) {}
    void Run(Engine::Ecs::SystemGroup&) override
    {
        if (_action) {
            _action();
        }
    }

private:
    std::function<void()>& _action;
};

// The toolkit's part of the battle's update group, in the battle's order, with two probes: one right
// after the unpacking (where systems read events) and one just before the clean-up.
class UpdateGroupFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Engine::Core::Time::Reset();
        _group.Add<EventUnpackSystem>();
        _group.Add<ProbeSystem>(Early);
        _group.Add<PauseSystem>();
        _group.Add<ReloadingSystem>();
        _group.Add<LifetimeSystem>();
        _group.Add<DelaySystem>();
        _group.Add<ProbeSystem>(Late);
        _group.Add<EventCleanUpSystem>();
        _group.Init();
    }

    void TearDown() override
    {
        _group.Destroy();
        Engine::Core::Time::Reset();
    }

    // One frame of `seconds`.
    void Frame(double seconds = 0.1)
    {
        Engine::Core::Time::Advance(seconds);
        _group.Run();
    }

    template <typename T>
    int Count()
    {
        return _world->GetStore<T>().Count();
    }

    bool Paused() { return !_world->GetFilter<Engine::Ecs::Include<PauseComponent>>().IsEmpty(); }

    std::function<void()> Early;
    std::function<void()> Late;
    std::shared_ptr<Engine::Ecs::World> _owner = Engine::Ecs::World::Create();
    Engine::Ecs::World* _world = _owner.get();
    Engine::Ecs::SystemGroup _group{_owner};
};

} // namespace Orv::Ecs::Testing
