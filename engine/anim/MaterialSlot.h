#pragma once

#include <memory>
#include <string_view>

namespace Engine::Anim {

// A renderer's material: the shared one (a template's, used by every object made from it) and, once a
// property is written through this slot, the object's own copy of it. Copy-on-write keeps one road's
// "_Progress" from changing every other road. M is the renderer's material type: copyable, with
// SetFloat / SetVector / SetColour by name.
template <typename M>
class MaterialSlot {
public:
    MaterialSlot() = default;
    explicit MaterialSlot(std::shared_ptr<M> shared) : _shared(std::move(shared)) {}

    const std::shared_ptr<M>& SharedMaterial() const { return _shared; }
    // Uses `material` as is, dropping the object's copy; the next write copies it.
    void SetSharedMaterial(std::shared_ptr<M> material)
    {
        _shared = std::move(material);
        _instance.reset();
    }
    void SetMaterial(std::shared_ptr<M> material) { SetSharedMaterial(std::move(material)); }

    // The object's own material, copied from the shared one the first time (an empty one without).
    M& Material()
    {
        if (!_instance) {
            _instance = _shared ? std::make_shared<M>(*_shared) : std::make_shared<M>();
        }
        return *_instance;
    }
    bool HasInstance() const { return _instance != nullptr; }
    // What the renderer draws with: its copy once it has one, else the shared material (may be null).
    const M* Current() const { return _instance ? _instance.get() : _shared.get(); }

    template <typename V>
    void SetFloat(std::string_view name, V value)
    {
        Material().SetFloat(name, value);
    }
    template <typename V>
    void SetVector(std::string_view name, const V& value)
    {
        Material().SetVector(name, value);
    }
    template <typename V>
    void SetColour(std::string_view name, const V& value)
    {
        Material().SetColour(name, value);
    }

private:
    std::shared_ptr<M> _shared;
    std::shared_ptr<M> _instance;
};

} // namespace Engine::Anim
