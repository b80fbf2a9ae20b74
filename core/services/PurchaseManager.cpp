/*
 * Connects the configured products, the store and the purchase listeners. Init loads the
 * configuration, RegisterProducts keeps its items and hands their store ids to the store, and the
 * store answers through the listener methods. OnInitialized supplies the controller that GetPrice
 * and BuyProduct need; until then both only warn. Purchase results are matched back to the items
 * by store id before they are raised.
 */
#include "core/services/PurchaseManager.h"

#include "core/services/AnalyticsManager.h"
#include "core/services/IResourceManager.h"
#include "engine/core/Log.h"

#include <stdexcept>

namespace Orv::Core {

using namespace Engine::Services;

Engine::Async::Task<> PurchaseManager::Init(std::string pathToConfig)
{
    std::shared_ptr<InAppConfig> config = co_await _resourceManager.LoadResourceAsync<InAppConfig>(pathToConfig);
    RegisterProducts(std::move(config));
}

void PurchaseManager::RegisterProducts(std::shared_ptr<const InAppConfig> config)
{
    // Checked before anything changes, so a missing configuration leaves earlier products in
    // place; the exception ends the task of Init.
    if (!config) {
        throw std::invalid_argument("[Purchases]: no in-app configuration was loaded");
    }
    _config = std::move(config);
    std::vector<ProductDefinition> products;
    // Cleared so that a second Init replaces the list instead of extending it.
    _iapItems.clear();
    for (InappItem& item : _config->GetInapps()) {
        // The store id is copied first, because the next line moves the item's contents away.
        products.push_back({item.StoreId, ProductType::Consumable});
        _iapItems.push_back(std::move(item));
    }
    // Comes last so that the item list is complete even if the store answers during this call.
    _store.Initialize(*this, std::move(products));
}

std::string PurchaseManager::GetPrice(std::string_view productId) const
{
    if (_storeController == nullptr) {
        Engine::Core::Log::Warning("Price of '{}' asked before in-app purchasing was initialized", productId);
        return {};
    }
    const Product* product = _storeController->WithId(productId);
    if (product == nullptr) {
        Engine::Core::Log::Warning("The store lists no product '{}'", productId);
        return {};
    }
    return product->Metadata.LocalizedPriceString;
}

void PurchaseManager::BuyProduct(std::string_view productId)
{
    if (_storeController == nullptr) {
        Engine::Core::Log::Warning("Purchase of '{}' asked before in-app purchasing was initialized", productId);
        return;
    }
    _storeController->InitiatePurchase(productId);
}

void PurchaseManager::OnInitialized(IStoreController& controller)
{
    // Not owned; it must stay valid while prices and purchases go through it.
    _storeController = &controller;
}

void PurchaseManager::OnInitializeFailed(InitializationFailureReason reason, const std::optional<std::string>&)
{
    Engine::Core::Log::Warning("In-App Purchasing initialize failed: {}", ToString(reason));
}

PurchaseProcessingResult PurchaseManager::ProcessPurchase(const Product& product)
{
    const std::string& id = product.Definition.Id;
    Engine::Core::Log::Info("Purchase Complete - Product: {}", id);
    if (const InappItem* item = FindItem(id)) {
        // Listeners get their own copy: one of them may change the configured list.
        const InappItem purchased = *item;
        OnInappPurchaseSuccess.Raise(purchased);
        _analyticsManager.Payment(id, product.Metadata.IsoCurrencyCode, product.Metadata.LocalizedPrice,
                                  AnalyticsParams::InAppType::gold_box);
    } else {
        Engine::Core::Log::Error("{}{}", UnknownItemMessage, id);
    }
    return PurchaseProcessingResult::Complete;
}

// Both overloads drop the reason: listeners learn which item failed, not why.
void PurchaseManager::OnPurchaseFailed(const Product& product, PurchaseFailureReason)
{
    PurchaseFailed(product);
}

void PurchaseManager::OnPurchaseFailed(const Product& product, const PurchaseFailureDescription&)
{
    PurchaseFailed(product);
}

// The first item with the id wins. The result points into _iapItems and is valid only until that
// list changes, which is why callers copy the item before raising.
const InappItem* PurchaseManager::FindItem(std::string_view productId) const
{
    for (const InappItem& item : _iapItems) {
        if (item.StoreId == productId) {
            return &item;
        }
    }
    return nullptr;
}

void PurchaseManager::PurchaseFailed(const Product& product)
{
    if (const InappItem* item = FindItem(product.Definition.Id)) {
        const InappItem failed = *item;
        OnInappPurchaseFailed.Raise(failed);
    } else {
        Engine::Core::Log::Error("{}{}", UnknownItemMessage, product.Definition.Id);
    }
}

} // namespace Orv::Core
