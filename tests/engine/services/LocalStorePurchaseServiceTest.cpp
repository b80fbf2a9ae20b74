/*
 * Checks the local store by driving purchases through it and comparing the order of the answers
 * its listener receives. Each test registers a small catalogue, hands the store a listener and a
 * list of wanted products through Initialize, and then buys by id. The listener turns callbacks
 * into short strings, and its Answer decides whether a purchase finishes at once or stays pending.
 */
#include "engine/services/LocalStorePurchaseService.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

namespace Engine::Services {
namespace {

// Records callbacks as text in arrival order, so a test can compare both what was answered and in
// which sequence. The controller is kept as a bare pointer, so the store has to outlive any use of
// it.
class ListenerLog final : public IPurchaseListener {
public:
    void OnInitialized(IStoreController& controller) override
    {
        Controller = &controller;
        Calls.push_back("initialized");
    }
    void OnInitializeFailed(InitializationFailureReason reason, const std::optional<std::string>&) override
    {
        Calls.push_back("init failed " + std::string(ToString(reason)));
    }
    PurchaseProcessingResult ProcessPurchase(const Product& product) override
    {
        // The currency code shows that the product carries its own catalogue entry: EUR for the
        // big box, USD for the small one.
        Calls.push_back("purchase " + product.Definition.Id + " " + product.Metadata.IsoCurrencyCode);
        return Answer;
    }
    void OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) override
    {
        Calls.push_back("failed " + product.Definition.Id + " " + std::string(ToString(reason)));
    }
    void OnPurchaseFailed(const Product& product, const PurchaseFailureDescription& description) override
    {
        Calls.push_back("failed " + product.Definition.Id + " " + description.Message);
    }

    IStoreController* Controller = nullptr;
    PurchaseProcessingResult Answer = PurchaseProcessingResult::Complete;
    std::vector<std::string> Calls;
};

// Registration has to come before Initialize, which matches the wanted ids against this catalogue.
LocalStorePurchaseService MakeStore()
{
    LocalStorePurchaseService store;
    store.RegisterProduct({"gold_box_small", "$0.99", "USD", 0.99, "Small box"});
    store.RegisterProduct({"gold_box_big", "4,99 €", "EUR", 4.99, "Big box"});
    return store;
}

TEST(LocalStorePurchaseServiceTest, InitialisesWithCataloguePricesAndSellsThem)
{
    Core::LogCapture log;
    LocalStorePurchaseService store = MakeStore();
    ListenerLog listener;
    // Three wanted entries give two products: the repeated gold_box_big is merged, and
    // not_in_store is kept but cannot be bought.
    store.Initialize(listener, {{"gold_box_big", ProductType::Consumable},
                                {"not_in_store", ProductType::Consumable},
                                {"gold_box_big", ProductType::Consumable}});
    ASSERT_EQ(listener.Controller, &store);
    ASSERT_EQ(store.Products().size(), 2u);
    const Product* big = store.WithId("gold_box_big");
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->Metadata.LocalizedPriceString, "4,99 €");
    EXPECT_DOUBLE_EQ(big->Metadata.LocalizedPrice, 4.99);
    EXPECT_FALSE(store.WithId("not_in_store")->AvailableToPurchase);
    EXPECT_EQ(store.WithId("gold_box_small"), nullptr); // registered but not asked for
    EXPECT_TRUE(log.Contains(Core::LogLevel::Warning, "not_in_store"));

    store.InitiatePurchase("gold_box_big");
    store.InitiatePurchase("not_in_store");
    store.InitiatePurchase("never_heard_of");
    // The forced failure replaces the result of the following purchase, one that succeeded a few
    // lines earlier and so would not fail by itself.
    store.FailNextPurchase(PurchaseFailureReason::UserCancelled);
    store.InitiatePurchase("gold_box_big");
    EXPECT_EQ(listener.Calls,
              (std::vector<std::string>{"initialized", "purchase gold_box_big EUR", "failed not_in_store ProductUnavailable",
                                        "failed never_heard_of ProductUnavailable", "failed gold_box_big UserCancelled"}));
}

TEST(LocalStorePurchaseServiceTest, PendingPurchaseBlocksTheNextUntilConfirmed)
{
    LocalStorePurchaseService store = MakeStore();
    ListenerLog listener;
    store.Initialize(listener, {{"gold_box_small", ProductType::Consumable}});
    listener.Answer = PurchaseProcessingResult::Pending;
    store.InitiatePurchase("gold_box_small");
    EXPECT_TRUE(store.IsPending("gold_box_small"));
    store.InitiatePurchase("gold_box_small");
    EXPECT_EQ(listener.Calls.back(), "failed gold_box_small ExistingPurchasePending");
    store.ConfirmPendingPurchase("gold_box_small");
    // The answer must go back to Complete before the third purchase, or that one would stay
    // pending too and the last check would fail.
    listener.Answer = PurchaseProcessingResult::Complete;
    store.InitiatePurchase("gold_box_small");
    EXPECT_EQ(listener.Calls.back(), "purchase gold_box_small USD");
    EXPECT_FALSE(store.IsPending("gold_box_small"));
}

TEST(LocalStorePurchaseServiceTest, InitialisationOutcomes)
{
    ListenerLog empty;
    LocalStorePurchaseService store = MakeStore();
    // An empty request still initialises, while in the next case a request whose only id is
    // unknown fails with NoProductsAvailable.
    store.Initialize(empty, {});
    EXPECT_EQ(empty.Calls, (std::vector<std::string>{"initialized"}));

    ListenerLog none;
    LocalStorePurchaseService other = MakeStore();
    other.Initialize(none, {{"unknown", ProductType::Consumable}});
    EXPECT_EQ(none.Calls, (std::vector<std::string>{"init failed NoProductsAvailable"}));
    other.InitiatePurchase("unknown"); // not initialised: nothing answers
    EXPECT_EQ(none.Calls.size(), 1u);

    ListenerLog off;
    LocalStorePurchaseService unavailable = MakeStore();
    unavailable.SetPurchasingAvailable(false);
    unavailable.Initialize(off, {{"gold_box_small", ProductType::Consumable}});
    EXPECT_EQ(off.Calls, (std::vector<std::string>{"init failed PurchasingUnavailable"}));
}

} // namespace
} // namespace Engine::Services
