/*
 * Separates the two directions of a store: calls from the game are only stored, and the listener
 * hears nothing until the test calls a Complete, Fail or Deliver method. Initialize has to run
 * before those methods, because they use the Listener pointer without a check. Products come from
 * AddProduct, independently of the definitions the game passes in.
 */
#pragma once

#include "engine/services/PurchaseTypes.h"

#include <algorithm>
#include <string>
#include <vector>

namespace Engine::Services {

// Test double: keeps what the game hands over and lets the test play the store's answers.
class RecordingPurchaseService final : public IPurchaseService, public IStoreController {
public:
    void Initialize(IPurchaseListener& listener, std::vector<ProductDefinition> products) override
    {
        // A repeated call replaces the listener and the definitions; only the counter shows that
        // it happened more than once.
        Listener = &listener;
        Definitions = std::move(products);
        ++Initializations;
    }

    const std::vector<Product>& Products() const override { return StoreProducts; }
    const Product* WithId(std::string_view productId) const override
    {
        const auto found = std::find_if(StoreProducts.begin(), StoreProducts.end(),
                                        [&](const Product& p) { return p.Definition.Id == productId; });
        return found == StoreProducts.end() ? nullptr : &*found;
    }
    void InitiatePurchase(std::string_view productId) override { PurchaseStarts.emplace_back(productId); }
    void ConfirmPendingPurchase(std::string_view productId) override { Confirmations.emplace_back(productId); }

    void AddProduct(std::string id, std::string priceString, std::string currency, double price)
    {
        Product product;
        product.Definition = {std::move(id), ProductType::Consumable};
        // The title stays empty, and the type above is fixed, so a test that needs others has to
        // edit StoreProducts itself.
        product.Metadata = {std::move(priceString), std::move(currency), price, {}};
        product.AvailableToPurchase = true;
        // Growing the vector can move its elements, so pointers obtained from WithId should not be
        // kept across this call.
        StoreProducts.push_back(std::move(product));
    }

    void CompleteInitialization() { Listener->OnInitialized(*this); }
    void FailInitialization(InitializationFailureReason reason, std::optional<std::string> message = std::nullopt)
    {
        Listener->OnInitializeFailed(reason, message);
    }
    // Plays a purchase of a product the store knows, or of a bare id it does not.
    PurchaseProcessingResult DeliverPurchase(std::string_view productId)
    {
        // The listener's answer goes straight back to the test; a Pending result is not remembered
        // here.
        return Listener->ProcessPurchase(ProductOrStub(productId));
    }
    void FailPurchase(std::string_view productId, PurchaseFailureReason reason)
    {
        Listener->OnPurchaseFailed(ProductOrStub(productId), reason);
    }
    void FailPurchase(std::string_view productId, const PurchaseFailureDescription& description)
    {
        Listener->OnPurchaseFailed(ProductOrStub(productId), description);
    }

    IPurchaseListener* Listener = nullptr;
    std::vector<ProductDefinition> Definitions;
    int Initializations = 0;
    std::vector<Product> StoreProducts;
    std::vector<std::string> PurchaseStarts;
    std::vector<std::string> Confirmations;

private:
    // Returns a copy, so the reference handed to the listener stays valid even if StoreProducts
    // changes during the callback.
    Product ProductOrStub(std::string_view productId) const
    {
        if (const Product* product = WithId(productId)) {
            return *product;
        }
        // The stub keeps the defaults: consumable, no metadata and not available to purchase.
        Product stub;
        stub.Definition.Id = std::string(productId);
        return stub;
    }
};

} // namespace Engine::Services
