#pragma once

#include <memory>
#include <optional>
#include <string>

namespace Quorin::Common::Async::Operations {

// What the maker's asynchronous services complete with instead of raising. IOperationResult<> is the
// plain form; IOperationResult<T> adds the value produced. A message may be missing (std::nullopt),
// which is not the same as an empty one.
template <typename T = void>
class IOperationResult;

template <>
class IOperationResult<void> {
public:
    virtual ~IOperationResult() = default;
    [[nodiscard]] virtual bool IsSuccess() const = 0;
    [[nodiscard]] bool IsFailure() const { return !IsSuccess(); }
    virtual const std::optional<std::string>& Message() const = 0;
};

template <typename T>
class IOperationResult : public virtual IOperationResult<void> {
public:
    virtual const T& Result() const = 0;
};

// Results are immutable and shared.
template <typename T = void>
using ResultPtr = std::shared_ptr<const IOperationResult<T>>;

} // namespace Quorin::Common::Async::Operations
