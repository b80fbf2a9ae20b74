// An upgraded Nexus: the notification and its health at the new level, keeping the damage taken.
#include "battle/NexusComponent.h"
#include "battle/NexusSystem.h"
#include "battle/UpdateBuildingViewEvent.h"
#include "combat/HealthChangedRequest.h"
#include "combat/HealthComponent.h"
#include "core/config/GlobalConfigStorage.h"
#include "core/config/LevelConfig.h"
#include "core/config/UiConfig.h"
#include "core/services/SharedData.h"
#include "ecs/EcsExtensions.h"
#include "ecs/events/EventCleanUpSystem.h"
#include "ecs/events/EventUnpackSystem.h"
#include "ecs/events/PackedEventComponent.h"
#include "ecs/links/ViewComponent.h"
#include "engine/ecs/SystemGroup.h"
#include "ui/NotificationEvent.h"

#include <gtest/gtest.h>

namespace {

using namespace Orv::Battle;
using Engine::Ecs::Include;

// The storage, shared data and world are locals declared before the group that uses them, so they
// outlive it when the test ends.
TEST(NexusSystem, AnUpgradeNotifiesAndRaisesTheMaximumKeepingTheDamageTaken)
{
    Orv::Core::GlobalConfigStorage storage;
    storage.LevelConfig = std::make_shared<Orv::Core::LevelConfig>();
    storage.LevelConfig->NexusLevelsConfig = std::make_shared<Orv::Core::NexusLevelsConfig>();
    Orv::Core::NexusLevelData level;
    level.Level = 1;
    // Above the 1000 the entity starts with, so applying this level has to raise the maximum.
    level.Health = 1500;
    storage.LevelConfig->NexusLevelsConfig->Levels = {level};
    storage.UiConfig = std::make_shared<Orv::Core::UiConfig>();
    storage.UiConfig->NotificationsConfig = std::make_shared<Orv::Core::NotificationsConfig>();
    storage.UiConfig->NotificationsConfig->NexusUpdateNotification = "UI/Widgets/Notifications/NexusUpgraded";
    Orv::Core::SharedData shared;
    shared.GlobalConfigStorage = &storage;
    auto owner = Engine::Ecs::World::Create();
    auto* world = owner.get();
    // A Nexus already in place (its view arrived): the system makes no second one.
    const auto nexus = world->NewEntity();
    world->GetStore<NexusComponent>().Add(nexus);
    world->GetStore<Orv::Ecs::ViewComponent>().Add(nexus);
    auto& health = world->GetStore<Orv::Combat::HealthComponent>().Add(nexus);
    health.MaxValue = 1000;
    // 300 below the maximum of 1000: this is the damage that must survive the upgrade.
    health.Value = 700;
    Engine::Ecs::SystemGroup group(owner, &shared);
    // Unpacking comes first, so the event sent before the run reaches the Nexus system within it.
    // The notification sent during the run stays packed afterwards, which is how the test can read
    // it.
    group.Add<Orv::Ecs::EventUnpackSystem>();
    group.Add<NexusSystem>();
    group.Add<Orv::Ecs::EventCleanUpSystem>();
    group.Init();
    // Init has run by now, and the count shows it kept to the existing entity.
    EXPECT_EQ(world->GetFilter<Include<NexusComponent>>().GetEntitiesCount(), 1);

    // Addressed to the Nexus entity itself and sent without data of its own.
    Orv::Ecs::EcsExtensions::SendEvent<UpdateBuildingViewEvent>(world, nexus);
    group.Run();
    EXPECT_FLOAT_EQ(world->GetStore<Orv::Combat::HealthComponent>().Get(nexus).MaxValue, 1500.0f);
    // The missing 300 are carried over as an amount: 1500 - (1000 - 700) = 1200. Keeping the 70
    // percent ratio would give 1050.
    EXPECT_FLOAT_EQ(world->GetStore<Orv::Combat::HealthComponent>().Get(nexus).Value, 1200.0f);
    const auto request = world->GetFilter<Include<Orv::Combat::HealthChangedRequest>>().First();
    // First returns NoEntity for an empty filter, so this is checked before the request is read.
    ASSERT_NE(request, Engine::Ecs::NoEntity);
    EXPECT_EQ(world->GetStore<Orv::Combat::HealthChangedRequest>().Get(request).Target, world->Pack(nexus));
    int notifications = 0;
    for (const auto carrier : world->GetFilter<Include<Orv::Ecs::PackedEventComponent>>()) {
        // As gives null for a carrier holding another event type, so other events sent in the run
        // do not disturb the count.
        const auto* event = world->GetStore<Orv::Ecs::PackedEventComponent>().Get(carrier).EventData.As<Orv::Ui::NotificationEvent>();
        if (event != nullptr) {
            EXPECT_EQ(event->NotificationTemplate, "UI/Widgets/Notifications/NexusUpgraded");
            ++notifications;
        }
    }
    // The count also catches the case where no notification was sent, in which the template check
    // inside the loop would never run.
    EXPECT_EQ(notifications, 1);
    group.Destroy();
}

} // namespace
