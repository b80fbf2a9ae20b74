#pragma once

#include "core/config/GlobalConfigStorage.h"
#include "core/services/SharedData.h"
#include "ecs/EcsExtensions.h"
#include "ecs/events/EventCleanUpSystem.h"
#include "ecs/events/EventUnpackSystem.h"
#include "ecs/links/EntityReference.h"
#include "ecs/links/LinkExtension.h"
#include "engine/app/Application.h"
#include "engine/app/HeadlessBackend.h"
#include "engine/core/Time.h"
#include "engine/ecs/SystemGroup.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace Orv::Combat::Testing {

// A run system that calls whatever the test puts in it.
class Probe final : public Engine::Ecs::IRunSystem {
public:
    explicit Probe(std::function<void()>& action) : _action(action) {}
    void Run(Engine::Ecs::SystemGroup&) override
    {
        if (_action) {
            _action();
        }
    }

private:
    std::function<void()>& _action;
};

// A headless scene and one world whose group is framed by the event bus: the test adds the systems it
// wants between the unpacking and the clean-up, then runs frames of 0.1 s.
class CombatFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Engine::Core::Time::Reset();
        Engine::Physics::Physics::Reset();
    }
    void TearDown() override
    {
        _group.Destroy();
        Engine::Physics::Physics::Reset();
        Engine::Core::Time::Reset();
    }

    // Adds the event unpacking, then `add`'s systems, then the clean-up and `after`'s systems, and
    // initialises the group.
    void Build(const std::function<void(Engine::Ecs::SystemGroup&)>& add,
               const std::function<void(Engine::Ecs::SystemGroup&)>& after = {})
    {
        _group.Add<Orv::Ecs::EventUnpackSystem>();
        add(_group);
        _group.Add<Probe>(Late);
        _group.Add<Orv::Ecs::EventCleanUpSystem>();
        if (after) {
            after(_group);
        }
        _group.Init();
    }

    void Frame(double seconds = 0.1)
    {
        Engine::Core::Time::Advance(seconds);
        _group.Run();
    }

    // An entity linked to a fresh view object at `position`.
    std::int32_t Unit(const glm::vec3& position, const std::string& name = "Unit")
    {
        const std::int32_t entity = _world->NewEntity();
        auto& view = Engine::Scene::GameObject::Create(name).AddComponent<Orv::Ecs::EntityReference>();
        view.GetTransform().SetPosition(position);
        Orv::Ecs::LinkExtension::LinkEntityAndProvider(_world, entity, view);
        return entity;
    }

    template <typename T>
    T& Add(std::int32_t entity)
    {
        return _world->GetStore<T>().Add(entity);
    }
    template <typename T>
    T& Get(std::int32_t entity)
    {
        return _world->GetStore<T>().Get(entity);
    }
    template <typename T>
    bool Has(std::int32_t entity)
    {
        return _world->GetStore<T>().Has(entity);
    }
    template <typename T>
    int Count()
    {
        return _world->GetStore<T>().Count();
    }
    Engine::Ecs::PackedEntity Pack(std::int32_t entity) { return _world->Pack(entity); }

    // Runs just before the event clean-up of each frame.
    std::function<void()> Late;
    Engine::App::Application _app{std::make_unique<Engine::App::HeadlessBackend>(0.1)};
    std::shared_ptr<Engine::Ecs::World> _owner = Engine::Ecs::World::Create();
    Engine::Ecs::World* _world = _owner.get();
    // The shared data of the group; its configuration is the test's to fill before Build.
    Orv::Core::GlobalConfigStorage _configs;
    Orv::Core::SharedData _shared{&_configs};
    Engine::Ecs::SystemGroup _group{_owner, &_shared};
};

} // namespace Orv::Combat::Testing
