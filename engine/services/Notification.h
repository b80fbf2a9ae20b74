#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace Engine::Services {

// A platform SDK's notification: subscribers are called in subscription order. A subscriber may
// subscribe or unsubscribe others while it runs; changes apply from the next raise.
template <typename... Args>
class Notification {
public:
    using Handler = std::function<void(Args...)>;
    using Token = std::uint64_t;

    Token Subscribe(Handler handler)
    {
        const Token token = _next++;
        _handlers.push_back({token, std::move(handler)});
        return token;
    }

    void Unsubscribe(Token token)
    {
        std::erase_if(_handlers, [token](const Entry& entry) { return entry.TokenId == token; });
    }

    void Raise(Args... args) const
    {
        const auto handlers = _handlers;
        for (const Entry& entry : handlers) {
            entry.Call(args...);
        }
    }

    [[nodiscard]] std::size_t SubscriberCount() const { return _handlers.size(); }

private:
    struct Entry {
        Token TokenId;
        Handler Call;
    };

    std::vector<Entry> _handlers;
    Token _next = 1;
};

} // namespace Engine::Services
