#pragma once

#include <atomic>
#include <cstdint>

namespace Engine::Render {

// Names a mesh or texture for the renderer's GPU caches. A copy is a different resource, so it gets a
// fresh id; the address of an object is no name, since a freed one can be reused.
class ResourceId {
public:
    ResourceId() : _value(Next()) {}
    ResourceId(const ResourceId&) : _value(Next()) {}
    ResourceId& operator=(const ResourceId&)
    {
        _value = Next();
        return *this;
    }
    std::uint64_t Value() const { return _value; }

private:
    std::uint64_t _value;
    static std::uint64_t Next()
    {
        static std::atomic<std::uint64_t> counter{1};
        return counter.fetch_add(1, std::memory_order_relaxed);
    }
};

} // namespace Engine::Render
