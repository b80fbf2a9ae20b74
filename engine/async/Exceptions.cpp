/*
 * Turns a captured exception into log text and tells cancellations from other errors. An
 * exception_ptr cannot be inspected directly, so both functions rethrow it and catch it again on
 * the spot.
 */
#include "engine/async/Exceptions.h"

#include "engine/core/TypeName.h"

#include <typeinfo>

namespace Engine::Async {

namespace {

std::string TypeName(const std::type_info& type)
{
    std::string name = Engine::Core::TypeName::Of(type);
    // Our own error kinds read best without their namespace.
    constexpr std::string_view ownPrefix = "Engine::Async::";
    // "Engine::Async::TimeoutException" becomes "TimeoutException"; names from other namespaces
    // stay whole.
    if (name.starts_with(ownPrefix)) {
        name.erase(0, ownPrefix.size());
    }
    return name;
}

} // namespace

std::string ExceptionText(const std::exception_ptr& error)
{
    if (!error) {
        return "no error";
    }
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return TypeName(typeid(e)) + ": " + e.what();
    } catch (...) {
        return "unknown error";
    }
}

bool IsCancellation(const std::exception_ptr& error)
{
    if (!error) {
        return false;
    }
    try {
        // Catching the base class by reference takes in TaskCanceledException too.
        std::rethrow_exception(error);
    } catch (const OperationCanceledException&) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace Engine::Async
