#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Services {

enum class ProductType { Consumable, NonConsumable, Subscription };

struct ProductDefinition {
    std::string Id;
    ProductType Type = ProductType::Consumable;
};

struct ProductMetadata {
    std::string LocalizedPriceString;
    std::string IsoCurrencyCode;
    // The localized price as a number; prices are kept to cents in the store.
    double LocalizedPrice = 0.0;
    std::string LocalizedTitle;
};

struct Product {
    ProductDefinition Definition;
    ProductMetadata Metadata;
    bool AvailableToPurchase = false;
};

enum class InitializationFailureReason { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };

enum class PurchaseFailureReason {
    PurchasingUnavailable,
    ExistingPurchasePending,
    ProductUnavailable,
    SignatureInvalid,
    UserCancelled,
    PaymentDeclined,
    DuplicateTransaction,
    Unknown
};

struct PurchaseFailureDescription {
    std::string ProductId;
    PurchaseFailureReason Reason = PurchaseFailureReason::Unknown;
    std::string Message;
};

enum class PurchaseProcessingResult { Complete, Pending };

std::string_view ToString(InitializationFailureReason reason);
std::string_view ToString(PurchaseFailureReason reason);

// What the store hands the game once it is initialised: the products and the purchase start.
class IStoreController {
public:
    virtual ~IStoreController() = default;
    virtual const std::vector<Product>& Products() const = 0;
    // The product with that id, or null.
    virtual const Product* WithId(std::string_view productId) const = 0;
    virtual void InitiatePurchase(std::string_view productId) = 0;
    // Finishes a purchase that the listener left pending.
    virtual void ConfirmPendingPurchase(std::string_view productId) = 0;
};

// The game's side of the store. Called on the main thread.
class IPurchaseListener {
public:
    virtual ~IPurchaseListener() = default;
    virtual void OnInitialized(IStoreController& controller) = 0;
    virtual void OnInitializeFailed(InitializationFailureReason reason, const std::optional<std::string>& message) = 0;
    virtual PurchaseProcessingResult ProcessPurchase(const Product& product) = 0;
    virtual void OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) = 0;
    virtual void OnPurchaseFailed(const Product& product, const PurchaseFailureDescription& description) = 0;
};

// The in-app purchase service: the game hands its product definitions and a listener once.
class IPurchaseService {
public:
    virtual ~IPurchaseService() = default;
    // The listener must outlive the service.
    virtual void Initialize(IPurchaseListener& listener, std::vector<ProductDefinition> products) = 0;
};

} // namespace Engine::Services
