#pragma once

#include "engine/services/PurchaseTypes.h"

#include <set>
#include <string>
#include <vector>

namespace Engine::Services {

class ServiceLog;

// The desktop store: a local catalogue of the products the game registers, with their prices. Every
// purchase of an available product succeeds unless a failure was queued for it; answers come on the
// main thread inside the call, and every call is recorded in the services journal when one is given.
class LocalStorePurchaseService final : public IPurchaseService, public IStoreController {
public:
    struct CatalogEntry {
        std::string Id;
        std::string PriceString;
        std::string IsoCurrencyCode;
        double Price = 0.0;
        std::string Title;
    };

    explicit LocalStorePurchaseService(ServiceLog* log = nullptr) : _log(log) {}

    // Registers or replaces a product of the catalogue; used before Initialize.
    void RegisterProduct(CatalogEntry entry);
    void SetPurchasingAvailable(bool available) { _purchasingAvailable = available; }
    // The next purchase of any product fails with this reason.
    void FailNextPurchase(PurchaseFailureReason reason) { _nextFailures.push_back(reason); }

    void Initialize(IPurchaseListener& listener, std::vector<ProductDefinition> products) override;

    const std::vector<Product>& Products() const override { return _products; }
    const Product* WithId(std::string_view productId) const override;
    void InitiatePurchase(std::string_view productId) override;
    void ConfirmPendingPurchase(std::string_view productId) override;

    [[nodiscard]] bool IsInitialized() const { return _initialized; }
    [[nodiscard]] bool IsPending(std::string_view productId) const { return _pending.find(productId) != _pending.end(); }

private:
    ServiceLog* _log;
    std::vector<CatalogEntry> _catalog;
    std::vector<Product> _products;
    std::vector<PurchaseFailureReason> _nextFailures;
    std::set<std::string, std::less<>> _pending;
    IPurchaseListener* _listener = nullptr;
    bool _purchasingAvailable = true;
    bool _initialized = false;

    void Record(std::string_view call, std::string_view productId, std::string_view result);
};

} // namespace Engine::Services
