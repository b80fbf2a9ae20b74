#pragma once

#include "core/services/InAppConfig.h"
#include "core/services/InappItem.h"
#include "engine/async/Task.h"
#include "engine/services/Notification.h"
#include "engine/services/PurchaseTypes.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Orv::Core {

class AnalyticsManager;
class IResourceManager;

// The application's single service for in-app purchases: registers the configured products with the
// store as consumables, is the store's listener, and reports processed purchases to analytics and to
// its own listeners.
class PurchaseManager final : public Engine::Services::IPurchaseListener {
public:
    static constexpr std::string_view UnknownItemMessage = "Can't find item with id ";

    PurchaseManager(AnalyticsManager& analytics, IResourceManager& resources, Engine::Services::IPurchaseService& store)
        : _analyticsManager(analytics), _resourceManager(resources), _store(store)
    {
    }

    // Loads the in-app configuration at the address, registers its products and asks the store to
    // initialise. Ends once initialisation was requested, not when the store answers; a failed load ends
    // it with the load's error.
    Engine::Async::Task<> Init(std::string pathToConfig);

    // The localized price text; empty, with a warning, before initialisation or for a product the store
    // does not list.
    std::string GetPrice(std::string_view productId) const;
    // Starts a purchase; before initialisation it only warns.
    void BuyProduct(std::string_view productId);

    bool Initialized() const { return _storeController != nullptr; }
    const std::vector<InappItem>& Items() const { return _iapItems; }

    Engine::Services::Notification<const InappItem&> OnInappPurchaseSuccess;
    Engine::Services::Notification<const InappItem&> OnInappPurchaseFailed;

    void OnInitialized(Engine::Services::IStoreController& controller) override;
    void OnInitializeFailed(Engine::Services::InitializationFailureReason reason,
                            const std::optional<std::string>& message) override;
    Engine::Services::PurchaseProcessingResult ProcessPurchase(const Engine::Services::Product& product) override;
    void OnPurchaseFailed(const Engine::Services::Product& product,
                          Engine::Services::PurchaseFailureReason reason) override;
    void OnPurchaseFailed(const Engine::Services::Product& product,
                          const Engine::Services::PurchaseFailureDescription& description) override;

private:
    AnalyticsManager& _analyticsManager;
    IResourceManager& _resourceManager;
    Engine::Services::IPurchaseService& _store;
    std::shared_ptr<const InAppConfig> _config;
    Engine::Services::IStoreController* _storeController = nullptr;
    std::vector<InappItem> _iapItems;

    void RegisterProducts(std::shared_ptr<const InAppConfig> config);
    const InappItem* FindItem(std::string_view productId) const;
    void PurchaseFailed(const Engine::Services::Product& product);
};

} // namespace Orv::Core
