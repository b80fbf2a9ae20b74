#pragma once

#include "common/IDisposable.h"

#include <memory>
#include <mutex>
#include <string>

namespace Quorin::Common {

// A base whose disposal runs exactly once, under its own lock, even with concurrent or repeated calls. A
// failing OnDispose still counts: the object is disposed and the error reaches the caller.
class Disposable : public IDisposable {
public:
    // The shared do-nothing disposable.
    class EmptyDisposable final : public IDisposable {
    public:
        void Dispose() override {}
        std::string ToString() const { return std::string("EmptyDisposable") + " { " + "}"; }
        [[nodiscard]] std::size_t GetHashCode() const { return typeid(EmptyDisposable).hash_code(); }
        std::shared_ptr<EmptyDisposable> Copy() const { return std::make_shared<EmptyDisposable>(); }
        bool operator==(const EmptyDisposable&) const { return true; }
    };

    static const std::shared_ptr<IDisposable>& Empty();

    void Dispose() final;
    [[nodiscard]] bool IsDisposed() const;

protected:
    Disposable() = default;
    virtual void OnDispose() = 0;

private:
    mutable std::mutex _lock;
    bool _disposed = false;
};

} // namespace Quorin::Common
