/*
 * Holds the outcome of an operation as a flag, an optional message and, in the typed form, a
 * value, and gives it text, a hash and equality by content. The typed class builds on the plain
 * one: its overrides call the plain versions by qualified name and then add the value through
 * ValueText, ValueHash or its own comparison. EqualityContract, a virtual type tag, goes into both
 * hash and equality, so a plain and a typed result are unequal even with the same flag and
 * message. Equal applies the same comparison to shared pointers that may be null.
 */
#pragma once

#include "common/async/operations/IOperationResult.h"

#include <fmt/format.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

namespace Quorin::Common::Async::Operations {

namespace Detail {

// The text of a result value: nothing for a missing one.
template <typename T>
std::string ValueText(const T& value)
{
    // Optionals are unwrapped first and the inner value goes through the same chain, so an
    // optional holding true gives "True" and an empty one gives no text.
    if constexpr (requires { value.has_value(); *value; }) {
        return value.has_value() ? ValueText(*value) : std::string();
    } else if constexpr (std::is_same_v<T, bool>) {
        // Tested before the format fallback, which would print a bool in lower case.
        return value ? "True" : "False";
    } else if constexpr (std::is_convertible_v<const T&, std::string>) {
        return std::string(value);
    } else if constexpr (requires { value.ToString(); }) {
        return value.ToString();
    } else if constexpr (requires { value->ToString(); }) {
        // The value is pointer-like here; null gives no text, just as an empty optional does.
        return value ? value->ToString() : std::string();
    } else {
        return fmt::format("{}", value);
    }
}

// Prefers std::hash, then the type's own GetHashCode. A type with neither contributes 0, so
// results that differ only in such a value share a hash and are told apart by Equals alone.
template <typename T>
std::size_t ValueHash(const T& value)
{
    if constexpr (requires { std::hash<T>{}(value); }) {
        return std::hash<T>{}(value);
    } else if constexpr (requires { value.GetHashCode(); }) {
        return static_cast<std::size_t>(value.GetHashCode());
    } else {
        return 0;
    }
}

// The factor is odd, so multiplying by it modulo 2^32 maps different hashes to different products.
constexpr std::int32_t HashFactor = -1521134295;

// Multiplies the running hash by HashFactor and adds the low 32 bits of the part, so the order of
// calls matters: Combine(1, 5) gives -1521134290. The work is done unsigned because signed
// overflow is undefined.
inline std::int32_t Combine(std::int32_t hash, std::size_t part)
{
    // 32-bit arithmetic that wraps.
    const auto product = static_cast<std::uint32_t>(hash) * static_cast<std::uint32_t>(HashFactor);
    return static_cast<std::int32_t>(product + static_cast<std::uint32_t>(part));
}

} // namespace Detail

template <typename T = void>
class OperationResult;

// The plain result: a flag and a message, set once.
template <>
class OperationResult<void> : public virtual IOperationResult<void> {
public:
    OperationResult(bool success, std::optional<std::string> message)
        : _isSuccess(success), _message(std::move(message))
    {
    }
    virtual ~OperationResult() = default;

    // One shared plain success, with the empty message.
    static const ResultPtr<>& Success()
    {
        // Built once on first use, which the language makes thread-safe for local statics. Its
        // message is empty, not missing, so it is unequal to a success made with std::nullopt.
        static const ResultPtr<> success = std::make_shared<const OperationResult<>>(true, std::string());
        return success;
    }
    static ResultPtr<> Failure(std::optional<std::string> message)
    {
        return std::make_shared<const OperationResult<>>(false, std::move(message));
    }

    [[nodiscard]] bool IsSuccess() const override { return _isSuccess; }
    const std::optional<std::string>& Message() const override { return _message; }

    // "IsSuccess: False, Message: text"; a missing message prints as nothing.
    virtual std::string ToString() const
    {
        return fmt::format("{0}: {1}, {2}: {3}", "IsSuccess", _isSuccess ? "True" : "False", "Message",
                           _message.value_or(""));
    }
    // Folds in type, flag and message in that order; a missing message adds 0. EqualityContract is
    // virtual, so a typed result that calls this version still starts from its own type. The
    // type's hash may differ from one run of the program to the next, so the code must not be
    // stored.
    [[nodiscard]] virtual std::int32_t GetHashCode() const
    {
        std::int32_t hash = static_cast<std::int32_t>(std::hash<std::type_index>{}(EqualityContract()));
        hash = Detail::Combine(hash, std::hash<bool>{}(_isSuccess));
        return Detail::Combine(hash, _message ? std::hash<std::string>{}(*_message) : 0);
    }
    // Same runtime type, equal flags, equal messages (two missing messages are equal; missing and empty
    // are not).
    virtual bool Equals(const OperationResult<>& other) const
    {
        if (this == &other) {
            return true;
        }
        return EqualityContract() == other.EqualityContract() && _isSuccess == other._isSuccess &&
               _message == other._message;
    }
    // The copy constructor is protected, so std::make_shared could not reach it; the copy is made
    // with new inside the class.
    virtual std::shared_ptr<OperationResult<>> Copy() const { return std::shared_ptr<OperationResult<>>(new OperationResult<>(*this)); }

    friend bool operator==(const OperationResult<>& a, const OperationResult<>& b) { return a.Equals(b); }

protected:
    OperationResult(const OperationResult&) = default;
    // A derived result has to override this. Otherwise it would carry the plain result's tag, and
    // comparing a plain result with it would ignore whatever the derived class adds.
    virtual std::type_index EqualityContract() const { return typeid(OperationResult<>); }
    // Appends "IsSuccess = True, Message = text".
    virtual void PrintMembers(std::string& builder) const
    {
        builder += "IsSuccess = ";
        builder += _isSuccess ? "True" : "False";
        builder += ", Message = ";
        builder += _message.value_or("");
    }

private:
    bool _isSuccess;
    std::optional<std::string> _message;
};

// A result with the value produced. A failed one carries whatever value its producer passes.
template <typename T>
class OperationResult final : public OperationResult<void>, public IOperationResult<T> {
public:
    explicit OperationResult(T result) : OperationResult<void>(true, std::string()), _result(std::move(result)) {}
    OperationResult(T result, bool success, std::optional<std::string> message)
        : OperationResult<void>(success, std::move(message)), _result(std::move(result))
    {
    }

    [[nodiscard]] bool IsSuccess() const override { return OperationResult<void>::IsSuccess(); }
    const std::optional<std::string>& Message() const override { return OperationResult<void>::Message(); }
    const T& Result() const override { return _result; }

    // "OperationResult { IsSuccess = True, Message = , Result = abc }".
    std::string ToString() const override
    {
        std::string builder = "OperationResult";
        builder += " { ";
        PrintMembers(builder);
        builder += " ";
        builder += "}";
        return builder;
    }
    [[nodiscard]] std::int32_t GetHashCode() const override
    {
        return Detail::Combine(OperationResult<void>::GetHashCode(), Detail::ValueHash(_result));
    }
    bool Equals(const OperationResult<>& other) const override
    {
        if (this == &other) {
            return true;
        }
        // The class is final, so the cast succeeds only for a result of exactly this T; a plain
        // result gives null and is unequal.
        const auto* typed = dynamic_cast<const OperationResult<T>*>(&other);
        return typed != nullptr && Equals(*typed);
    }
    bool Equals(const OperationResult<T>& other) const
    {
        // The qualified call bypasses virtual dispatch. A virtual one would land in the override
        // above, which calls this overload again, without end.
        return this == &other || (OperationResult<void>::Equals(static_cast<const OperationResult<>&>(other)) &&
                                  _result == other._result);
    }
    // Called through a plain reference or pointer, this still copies the value along with the flag
    // and message.
    std::shared_ptr<OperationResult<>> Copy() const override
    {
        return std::shared_ptr<OperationResult<T>>(new OperationResult<T>(*this));
    }

protected:
    std::type_index EqualityContract() const override { return typeid(OperationResult<T>); }
    void PrintMembers(std::string& builder) const override
    {
        OperationResult<void>::PrintMembers(builder);
        builder += ", ";
        builder += "Result = ";
        builder += Detail::ValueText(_result);
    }

private:
    OperationResult(const OperationResult&) = default;

    T _result;
};

// Pointer comparison with the result operators' null rules: the same object or both null are equal, one
// null is unequal, otherwise the results' own equality decides.
inline bool Equal(const ResultPtr<>& a, const ResultPtr<>& b)
{
    if (a == b) {
        return true;
    }
    if (!a || !b) {
        return false;
    }
    // The interface is a virtual base, from which static_cast cannot go down, hence dynamic_cast.
    // Other implementations of the interface give null here and are equal only to themselves.
    const auto* left = dynamic_cast<const OperationResult<>*>(a.get());
    const auto* right = dynamic_cast<const OperationResult<>*>(b.get());
    return left != nullptr && right != nullptr && left->Equals(*right);
}

} // namespace Quorin::Common::Async::Operations
