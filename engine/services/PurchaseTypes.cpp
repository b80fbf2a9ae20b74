/*
 * Turns the failure reasons into fixed text equal to their enumerator names. The views point at
 * string literals, so they stay valid for the whole run. The local store writes purchase reasons
 * to its journal in this form.
 */
#include "engine/services/PurchaseTypes.h"

namespace Engine::Services {

std::string_view ToString(InitializationFailureReason reason)
{
    switch (reason) {
    case InitializationFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
    case InitializationFailureReason::NoProductsAvailable: return "NoProductsAvailable";
    case InitializationFailureReason::AppNotKnown: return "AppNotKnown";
    }
    // Reached only by a value outside the enumerators, such as a cast integer. With no default
    // label, compilers can warn when a new enumerator lacks a case.
    return "Unknown";
}

std::string_view ToString(PurchaseFailureReason reason)
{
    switch (reason) {
    case PurchaseFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
    case PurchaseFailureReason::ExistingPurchasePending: return "ExistingPurchasePending";
    case PurchaseFailureReason::ProductUnavailable: return "ProductUnavailable";
    case PurchaseFailureReason::SignatureInvalid: return "SignatureInvalid";
    case PurchaseFailureReason::UserCancelled: return "UserCancelled";
    case PurchaseFailureReason::PaymentDeclined: return "PaymentDeclined";
    case PurchaseFailureReason::DuplicateTransaction: return "DuplicateTransaction";
    case PurchaseFailureReason::Unknown: return "Unknown";
    }
    return "Unknown";
}

} // namespace Engine::Services
