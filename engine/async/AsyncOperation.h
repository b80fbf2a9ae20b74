#pragma once

#include <any>
#include <functional>
#include <memory>
#include <stdexcept>
#include <typeinfo>
#include <vector>

namespace Engine::Async {

// An engine operation that finishes later (an asset or resource load) and says so once, through its
// completion callbacks, on the main thread. Producers call Complete.
class AsyncOperation {
public:
    using Callback = std::function<void(AsyncOperation&)>;

    virtual ~AsyncOperation() = default;

    [[nodiscard]] bool IsDone() const { return _done; }
    float Progress() const { return _done ? 1.0f : _progress; }
    void SetProgress(float progress) { _progress = progress; }

    // Runs at once when the operation is done already.
    void AddCompleted(Callback callback)
    {
        if (_done) {
            callback(*this);
            return;
        }
        _completed.push_back(std::move(callback));
    }

    void Complete()
    {
        if (_done) {
            return;
        }
        _done = true;
        auto callbacks = std::move(_completed);
        _completed.clear();
        for (auto& callback : callbacks) {
            callback(*this);
        }
    }

private:
    bool _done = false;
    float _progress = 0.0f;
    std::vector<Callback> _completed;
};

// A request that loads one asset from the built-in resources. The asset is kept with its exact type;
// reading it as another type is an error.
class ResourceRequest final : public AsyncOperation {
public:
    template <typename T>
    void SetAsset(std::shared_ptr<T> asset)
    {
        _asset = std::move(asset);
        _type = &typeid(T);
    }

    template <typename T>
    std::shared_ptr<T> Asset() const
    {
        if (!_asset) {
            return nullptr;
        }
        if (*_type != typeid(T)) {
            throw std::bad_cast();
        }
        return std::static_pointer_cast<T>(_asset);
    }

private:
    std::shared_ptr<void> _asset;
    const std::type_info* _type = &typeid(void);
};

} // namespace Engine::Async
