#pragma once

#include "engine/core/Log.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace Engine::Scene {

// A free list of reusable instances with create, get, release and destroy callbacks. Get hands out the
// most recently kept instance (last in, first out) or creates one; Release keeps an instance while fewer
// than the maximum are kept, else hands it to the destroy callback. Releasing an instance that is kept
// already is refused with an error in the log, so it can never be handed out twice.
template <typename T>
class ObjectPool {
public:
    using CreateFunc = std::function<T()>;
    using ActionFunc = std::function<void(const T&)>;

    ObjectPool(CreateFunc create, ActionFunc onGet, ActionFunc onRelease, ActionFunc onDestroy,
               std::size_t defaultCapacity = 10, int maxSize = 10000)
        : _create(std::move(create)), _onGet(std::move(onGet)), _onRelease(std::move(onRelease)),
          _onDestroy(std::move(onDestroy)), _maxSize(maxSize)
    {
        if (maxSize < 1) {
            throw std::invalid_argument("Max Size must be greater than 0");
        }
        if (!_create) {
            throw std::invalid_argument("ObjectPool: a create callback is required");
        }
        _kept.reserve(std::min<std::size_t>(defaultCapacity, static_cast<std::size_t>(maxSize)));
    }

    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    T Get()
    {
        T instance;
        if (_kept.empty()) {
            instance = _create();
            ++_countAll;
        } else {
            instance = std::move(_kept.back());
            _kept.pop_back();
        }
        if (_onGet) {
            _onGet(instance);
        }
        return instance;
    }

    // False (and nothing changes) when the instance is kept already.
    bool Release(const T& instance)
    {
        if (IsKept(instance)) {
            Engine::Core::Log::Error("Trying to release an object that has already been released to the pool.");
            return false;
        }
        if (_onRelease) {
            _onRelease(instance);
        }
        if (static_cast<int>(_kept.size()) < _maxSize) {
            _kept.push_back(instance);
        } else {
            --_countAll;
            if (_onDestroy) {
                _onDestroy(instance);
            }
        }
        return true;
    }

    // Makes instances until `count` are kept (never past the maximum), without the get and release callbacks;
    // `made` (when given) sees each one. They are handed out in the order they were made, as instances made on
    // demand one after another are.
    void Prewarm(std::size_t count, const ActionFunc& made = {})
    {
        const std::size_t target = std::min(count, static_cast<std::size_t>(_maxSize));
        if (_kept.size() >= target) {
            return;
        }
        const auto first = static_cast<std::ptrdiff_t>(_kept.size());
        while (_kept.size() < target) {
            _kept.push_back(_create());
            ++_countAll;
            if (made) {
                made(_kept.back());
            }
        }
        std::reverse(_kept.begin() + first, _kept.end());
    }

    // Hands every kept instance to the destroy callback and forgets them.
    void Clear()
    {
        auto kept = std::move(_kept);
        _kept.clear();
        for (const T& instance : kept) {
            if (_onDestroy) {
                _onDestroy(instance);
            }
        }
        _countAll -= static_cast<int>(kept.size());
    }

    int CountInactive() const { return static_cast<int>(_kept.size()); }
    int CountAll() const { return _countAll; }
    int CountActive() const { return _countAll - CountInactive(); }
    int MaxSize() const { return _maxSize; }

private:
    bool IsKept(const T& instance) const
    {
        if constexpr (requires { instance.Address(); instance.Get(); }) {
            // A live weak reference equals only a kept one to the same target: the addresses are compared
            // first, and only a match reads the other's token.
            if (instance.Get() != nullptr) {
                const void* address = instance.Address();
                return std::any_of(_kept.begin(), _kept.end(),
                                   [&](const T& kept) { return kept.Address() == address && kept == instance; });
            }
        }
        return std::find(_kept.begin(), _kept.end(), instance) != _kept.end();
    }

    CreateFunc _create;
    ActionFunc _onGet;
    ActionFunc _onRelease;
    ActionFunc _onDestroy;
    int _maxSize;
    int _countAll = 0;
    std::vector<T> _kept;
};

} // namespace Engine::Scene
