/*
 * Checks the purchase manager against a recording store, from loading its product configuration to
 * paying out. A platform fake supplies configurations by address, and Init registers their items
 * with the store and then waits for the store's answer. Tests trigger that answer, deliveries and
 * failures by hand, then read the listeners' messages, the log, the analytics events and the
 * stored payer flag. Init alone does not make the manager initialized; the store has to complete
 * first.
 */
#include "core/services/AnalyticsManager.h"
#include "engine/prefs/MemoryPreferencesBackend.h"
#include "engine/prefs/Preferences.h"
#include "core/services/AssetResourceManager.h"
#include "core/services/IAssetPlatform.h"
#include "core/services/PurchaseManager.h"
#include "engine/core/Log.h"
#include "engine/services/RecordingAnalyticsService.h"
#include "engine/services/RecordingAttributionService.h"
#include "engine/services/RecordingPurchaseService.h"
#include "engine/services/ServiceKeys.h"
#include "tests/core/services/AnalyticsTestSources.h"

#include <gtest/gtest.h>

namespace Orv::Core {
namespace {

using namespace Engine::Services;
using Engine::Core::LogCapture;
using Engine::Core::LogLevel;

// Replaces the base configuration's items with a list chosen by the test, in the given order and
// with duplicates kept.
class ListedInAppConfig final : public InAppConfig {
public:
    explicit ListedInAppConfig(std::vector<InappItem> items) : _items(std::move(items)) {}
    std::vector<InappItem> GetInapps() const override { return _items; }

private:
    std::vector<InappItem> _items;
};

// In-app configurations by address; an address not listed fails to load.
class ConfigPlatform final : public IAssetPlatform {
public:
    Engine::Async::Task<AssetLoadResult> LoadAsset(std::string address, std::type_index) override
    {
        const auto found = Configs.find(address);
        if (found == Configs.end()) {
            // The failure is reported in a finished result, not as a faulted task; it becomes a
            // faulted Init further up.
            return Engine::Async::Task<AssetLoadResult>::FromResult(AssetLoadResult{});
        }
        // The pointer loses its type here, so the result names InAppConfig, the type the map
        // holds, and not the derived class of the object.
        return Engine::Async::Task<AssetLoadResult>::FromResult(
            AssetLoadResult{true, std::static_pointer_cast<void>(found->second), std::type_index(typeid(InAppConfig)), {}});
    }
    Engine::Async::Task<AssetLoadResult> LoadTemplate(std::string) override
    {
        return Engine::Async::Task<AssetLoadResult>::FromResult(AssetLoadResult{});
    }
    // Nothing to free: the map shares ownership of the configurations for the whole test.
    void Release(const void*) override {}

    std::map<std::string, std::shared_ptr<InAppConfig>> Configs;
};

class PurchaseManagerTest : public ::testing::Test {
protected:
    // Members are built in the order they are declared, so the preferences, sources and services
    // exist before the managers that take references to them.
    PurchaseManagerTest()
        : _analytics(_preferences, _sources, _sdk, _attribution, ServiceKeys{}),
          _resources(_platform),
          _purchases(_analytics, _resources, _store)
    {
        _purchases.OnInappPurchaseSuccess.Subscribe([this](const InappItem& item) { _told.push_back("success " + Describe(item)); });
        _purchases.OnInappPurchaseFailed.Subscribe([this](const InappItem& item) { _told.push_back("failed " + Describe(item)); });
    }

    // Gives "box" for an item without rewards and "box/first" when its first reward has the id
    // "first", which tells items with equal store ids apart.
    static std::string Describe(const InappItem& item)
    {
        return item.StoreId + (item.Reward.empty() ? "" : "/" + item.Reward.front().Id);
    }

    // Leaves the store's initialization requested but unanswered; a test that needs the store
    // calls CompleteInitialization itself.
    void InitWith(std::vector<InappItem> items)
    {
        _platform->Configs["Configs/InAppConfig"] = std::make_shared<ListedInAppConfig>(std::move(items));
        ASSERT_TRUE(_purchases.Init("Configs/InAppConfig").IsCompletedSuccessfully());
    }

    Engine::Prefs::Preferences _preferences{std::make_unique<Engine::Prefs::MemoryPreferencesBackend>()};
    Testing::AnalyticsTestSources _sources;
    RecordingAnalyticsService _sdk;
    RecordingAttributionService _attribution;
    AnalyticsManager _analytics;
    std::shared_ptr<ConfigPlatform> _platform = std::make_shared<ConfigPlatform>();
    AssetResourceManager _resources;
    RecordingPurchaseService _store;
    PurchaseManager _purchases;
    std::vector<std::string> _told;
};

TEST_F(PurchaseManagerTest, ShippedConfigurationInitialisesWithNoProducts)
{
    // The plain base configuration has no items, and that is still a valid start.
    _platform->Configs["Configs/InAppConfig"] = std::make_shared<InAppConfig>();
    auto init = _purchases.Init("Configs/InAppConfig");
    EXPECT_TRUE(init.IsCompletedSuccessfully());
    EXPECT_EQ(_store.Initializations, 1);
    EXPECT_EQ(_store.Listener, &_purchases);
    EXPECT_TRUE(_store.Definitions.empty());
    EXPECT_FALSE(_purchases.Initialized()); // requested, not yet answered
    _store.CompleteInitialization();
    EXPECT_TRUE(_purchases.Initialized());

    auto missing = _purchases.Init("Configs/Missing");
    EXPECT_TRUE(missing.IsFaulted());
    // The configuration failed to load, so the store was not asked a second time.
    EXPECT_EQ(_store.Initializations, 1);
}

TEST_F(PurchaseManagerTest, RegistersConfiguredItemsAsConsumablesInOrder)
{
    InitWith({{"box_b", {}}, {"box_a", {}}});
    ASSERT_EQ(_store.Definitions.size(), 2u);
    // The ids are not in alphabetical order, so this would fail if the manager sorted them.
    EXPECT_EQ(_store.Definitions[0].Id, "box_b");
    EXPECT_EQ(_store.Definitions[1].Id, "box_a");
    EXPECT_EQ(_store.Definitions[0].Type, ProductType::Consumable);
}

TEST_F(PurchaseManagerTest, ProcessedPurchaseOfAConfiguredItemPaysAndTellsListeners)
{
    LogCapture log;
    // Two items share a store id and differ only in their reward, which shows below which one was
    // chosen.
    InitWith({{"box", {{"first", "box"}}}, {"box", {{"second", "box"}}}});
    // The currency and price in the analytics event come from this store product, not from the
    // configuration.
    _store.AddProduct("box", "$4.99", "USD", 4.99);
    _store.CompleteInitialization();

    EXPECT_EQ(_store.DeliverPurchase("box"), PurchaseProcessingResult::Complete);
    EXPECT_EQ(_told, (std::vector<std::string>{"success box/first"})); // the first of two equal ids
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Purchase Complete - Product: box"));
    ASSERT_EQ(_sdk.Events.size(), 1u);
    EXPECT_EQ(_sdk.Events[0].Name, "payment_succeed");
    // Searching back from position 0 can match only at the start, so 0 means the text has this
    // prefix. The payer flag is already 1 in the payment's own event, so it must be set before
    // that event is sent.
    EXPECT_EQ(_sdk.Events[0].Parameters.rfind(R"({"payer":1,)", 0), 0u);
    // The closing brace is part of the searched text, so these fields must also be the last ones.
    EXPECT_NE(_sdk.Events[0].Parameters.find(R"("inapp_id":"box","currency":"USD","price":"4.99","inapp_type":"gold_box"})"),
              std::string::npos);
    EXPECT_EQ(_preferences.GetInt("payer"), 1);

    // Every later event is a payer's, also in a new process over the same preferences.
    AnalyticsManager restarted(_preferences, _sources, _sdk, _attribution, ServiceKeys{});
    // The new manager has seen no purchase itself; its payer flag can only come from the shared
    // preferences.
    restarted.SendTeleportingToNexusEvent();
    EXPECT_EQ(_sdk.Events.back().Parameters.rfind(R"({"payer":1,)", 0), 0u);
}

TEST_F(PurchaseManagerTest, UnknownProductsAreLoggedAndStillAnsweredComplete)
{
    LogCapture log;
    InitWith({{"box", {}}});
    _store.CompleteInitialization();

    EXPECT_EQ(_store.DeliverPurchase("stranger"), PurchaseProcessingResult::Complete);
    _store.FailPurchase("stranger", PurchaseFailureReason::UserCancelled);
    _store.FailPurchase("stranger", PurchaseFailureDescription{"stranger", PurchaseFailureReason::Unknown, "x"});
    // One error for each call: the delivery and both forms of failure.
    EXPECT_EQ(log.Count(LogLevel::Error), 3u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Can't find item with id stranger"));
    EXPECT_TRUE(_told.empty());
    EXPECT_TRUE(_sdk.Events.empty());
    EXPECT_FALSE(_analytics.IsPayer());
    // An unknown product must not mark the player as a payer, neither in memory nor in the stored
    // preferences.
    EXPECT_FALSE(_preferences.HasKey("payer"));

    _store.FailPurchase("box", PurchaseFailureReason::PaymentDeclined);
    _store.FailPurchase("box", PurchaseFailureDescription{"box", PurchaseFailureReason::Unknown, "declined"});
    // Both forms of failure tell the listeners, once each.
    EXPECT_EQ(_told, (std::vector<std::string>{"failed box", "failed box"}));
}

TEST_F(PurchaseManagerTest, PriceAndPurchaseNeedTheStore)
{
    LogCapture log;
    InitWith({{"box", {}}});
    EXPECT_EQ(_purchases.GetPrice("box"), "");
    _purchases.BuyProduct("box");
    EXPECT_TRUE(_store.PurchaseStarts.empty());
    // One warning for the price and one for the purchase, both asked for before the store had
    // answered.
    EXPECT_EQ(log.Count(LogLevel::Warning), 2u);

    _store.FailInitialization(InitializationFailureReason::NoProductsAvailable, "ignored message");
    // Only the reason is logged; the message that came with it is dropped.
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "In-App Purchasing initialize failed: NoProductsAvailable"));
    EXPECT_FALSE(log.Contains("ignored message"));
    EXPECT_FALSE(_purchases.Initialized());

    _store.AddProduct("box", "4,99 €", "EUR", 4.99);
    // An earlier failure is not final: a later completion still makes the store usable.
    _store.CompleteInitialization();
    // The price is the store's own display text, passed on unchanged.
    EXPECT_EQ(_purchases.GetPrice("box"), "4,99 €");
    EXPECT_EQ(_purchases.GetPrice("missing"), "");
    _purchases.BuyProduct("box");
    // A single start: the purchase refused earlier was not remembered and made up for.
    EXPECT_EQ(_store.PurchaseStarts, (std::vector<std::string>{"box"}));
}

} // namespace
} // namespace Orv::Core
