/*
 * Plays a store in memory: Initialize matches the requested definitions against the registered
 * catalogue, and purchases then run against the resulting product list. Catalogue entries have to
 * be registered first, because their prices are copied into the products at that point. A purchase
 * the listener leaves pending blocks further purchases of the same id until ConfirmPendingPurchase
 * releases it.
 */
#include "engine/services/LocalStorePurchaseService.h"

#include "engine/core/Log.h"
#include "engine/services/ServiceLog.h"

#include <algorithm>

namespace Engine::Services {

void LocalStorePurchaseService::RegisterProduct(CatalogEntry entry)
{
    auto same = std::find_if(_catalog.begin(), _catalog.end(), [&](const CatalogEntry& e) { return e.Id == entry.Id; });
    if (same != _catalog.end()) {
        *same = std::move(entry);
    } else {
        _catalog.push_back(std::move(entry));
    }
}

void LocalStorePurchaseService::Initialize(IPurchaseListener& listener, std::vector<ProductDefinition> products)
{
    _listener = &listener;
    Record("initialize", {}, {});
    if (!_purchasingAvailable) {
        listener.OnInitializeFailed(InitializationFailureReason::PurchasingUnavailable,
                                    std::string("Purchasing is not available on this device"));
        return;
    }
    _products.clear();
    bool anyAvailable = false;
    for (ProductDefinition& definition : products) {
        // WithId searches the list this loop is building, so it finds only ids accepted so far.
        if (WithId(definition.Id) != nullptr) {
            continue; // a store lists each id once; the first definition holds
        }
        Product product;
        product.Definition = std::move(definition);
        const auto entry = std::find_if(_catalog.begin(), _catalog.end(),
                                        [&](const CatalogEntry& e) { return e.Id == product.Definition.Id; });
        if (entry != _catalog.end()) {
            product.Metadata = {entry->PriceString, entry->IsoCurrencyCode, entry->Price, entry->Title};
            product.AvailableToPurchase = true;
            anyAvailable = true;
        } else {
            Core::Log::Warning("Local store has no product '{}'", product.Definition.Id);
        }
        // A product missing from the catalogue is still listed, but as unavailable, so buying it
        // later fails with ProductUnavailable.
        _products.push_back(std::move(product));
    }
    // Two requested ids with no catalogue match fail here, while an empty request passes and
    // initialises with no products.
    if (!_products.empty() && !anyAvailable) {
        listener.OnInitializeFailed(InitializationFailureReason::NoProductsAvailable,
                                    std::string("None of the requested products is in the store"));
        return;
    }
    // Set before the callback, so the listener can already start a purchase from inside
    // OnInitialized.
    _initialized = true;
    listener.OnInitialized(*this);
}

const Product* LocalStorePurchaseService::WithId(std::string_view productId) const
{
    const auto found = std::find_if(_products.begin(), _products.end(),
                                    [&](const Product& p) { return p.Definition.Id == productId; });
    // The pointer leads into _products and stops being valid when Initialize runs again and clears
    // the list.
    return found == _products.end() ? nullptr : &*found;
}

void LocalStorePurchaseService::InitiatePurchase(std::string_view productId)
{
    if (!_initialized || _listener == nullptr) {
        Core::Log::Warning("Local store: purchase of '{}' asked before initialisation", productId);
        return;
    }
    const Product* product = WithId(productId);
    if (product == nullptr || !product->AvailableToPurchase) {
        // The listener takes a product by reference, so an unknown id travels in a stub that
        // carries nothing else.
        Product unknown;
        unknown.Definition.Id = std::string(productId);
        Record("purchase", productId, "ProductUnavailable");
        _listener->OnPurchaseFailed(product != nullptr ? *product : unknown, PurchaseFailureReason::ProductUnavailable);
        return;
    }
    // Tested before the queued failures, so a purchase refused as pending does not use up a queued
    // reason.
    if (IsPending(productId)) {
        Record("purchase", productId, "ExistingPurchasePending");
        _listener->OnPurchaseFailed(*product, PurchaseFailureReason::ExistingPurchasePending);
        return;
    }
    if (!_nextFailures.empty()) {
        const PurchaseFailureReason reason = _nextFailures.front();
        // Removed before the listener is told, so a retry from inside OnPurchaseFailed meets the
        // next queued reason, not the same one.
        _nextFailures.erase(_nextFailures.begin());
        Record("purchase", productId, ToString(reason));
        _listener->OnPurchaseFailed(*product, reason);
        return;
    }
    Record("purchase", productId, "Purchased");
    if (_listener->ProcessPurchase(*product) == PurchaseProcessingResult::Pending) {
        _pending.insert(std::string(productId));
    }
}

void LocalStorePurchaseService::ConfirmPendingPurchase(std::string_view productId)
{
    // An id that is not pending is ignored and leaves no journal record.
    const auto found = _pending.find(productId);
    if (found != _pending.end()) {
        _pending.erase(found);
        Record("confirm", productId, "Complete");
    }
}

void LocalStorePurchaseService::Record(std::string_view call, std::string_view productId, std::string_view result)
{
    if (_log != nullptr) {
        _log->Write("purchases", call, {{"product_id", productId}, {"result", result}});
    }
}

} // namespace Engine::Services
