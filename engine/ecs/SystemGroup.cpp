/*
 * Keeps an ordered list of owned systems and drives them through one life: added, initialised
 * once, run frame after frame, destroyed once. Add puts the running systems into a second list of
 * raw pointers with their places, so Run walks that list without casts, while Init and Destroy
 * cast each system as they go. Two flags make Add, Init and Run throw when called out of turn;
 * Destroy may come at any point and does nothing the second time. An exception from a run step is
 * caught and logged, but one from Init or Destroy reaches the caller.
 */
#include "engine/ecs/SystemGroup.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cctype>
#include <exception>

namespace Engine::Ecs {

// Does not call Destroy: the destroy steps run only when the owner asks for them.
SystemGroup::~SystemGroup() = default;

SystemGroup& SystemGroup::AddWorld(std::string name, std::shared_ptr<World> world)
{
    _namedWorlds.emplace_back(std::move(name), std::move(world));
    return *this;
}

// Of two worlds added under one name the first is found; the default world is not searched.
World* SystemGroup::GetWorld(std::string_view name) const
{
    for (const auto& [key, world] : _namedWorlds) {
        if (key == name) {
            return world.get();
        }
    }
    return nullptr;
}

SystemGroup& SystemGroup::Add(std::unique_ptr<ISystem> system)
{
    if (!system) {
        throw NullReferenceException("[SystemGroup]: no system given");
    }
    if (_initialized || _destroyed) {
        throw std::logic_error("[SystemGroup]: systems are added before Init");
    }
    std::string name = system->Name();
    if (name.empty()) {
        const ISystem& ref = *system;
        name = ShortTypeName(Engine::Core::TypeName::Of(typeid(ref)));
    }
    // The index is taken before the push below, so it is the place the system is about to get:
    // with two systems already held, it is 2.
    if (auto* run = dynamic_cast<IRunSystem*>(system.get())) {
        _runSystems.push_back(RunEntry{run, _systems.size()});
    }
    _names.push_back(std::move(name));
    _systems.push_back(std::move(system));
    return *this;
}

void SystemGroup::Init()
{
    if (_initialized || _destroyed) {
        throw std::logic_error("[SystemGroup]: Init runs once");
    }
    if (!_world) {
        throw NullReferenceException("[SystemGroup]: no default world");
    }
    // Set before the loop, so a system calling Add from its Init gets the exception and the list
    // being walked cannot grow.
    _initialized = true;
    for (auto& system : _systems) {
        if (auto* init = dynamic_cast<IInitSystem*>(system.get())) {
            init->Init(*this);
        }
    }
}

void SystemGroup::Run()
{
    if (!_initialized || _destroyed) {
        throw std::logic_error("[SystemGroup]: Run needs an initialised group");
    }
    // Systems keep filters and stores from Init; a destroyed world has freed the stores.
    if (_world->IsDestroyed()) {
        throw WorldDestroyedException("[SystemGroup]: Run on a destroyed world");
    }
    for (const auto& [name, world] : _namedWorlds) {
        if (world && world->IsDestroyed()) {
            throw WorldDestroyedException("[SystemGroup]: Run on a destroyed world '" + name + "'");
        }
    }
    for (const RunEntry& entry : _runSystems) {
        // Held for the whole step, so BeforeRun and AfterRun reach the same observer even if the
        // system sets another.
        IRunObserver* observer = _observer;
        if (observer != nullptr) {
            observer->BeforeRun(entry.Index);
        }
        try {
            entry.System->Run(*this);
        } catch (const std::exception& e) {
            ReportFailure(entry.Index, e.what());
        } catch (...) {
            ReportFailure(entry.Index, "an exception that is not a std::exception");
        }
        if (observer != nullptr) {
            observer->AfterRun(entry.Index);
        }
        // A system may have destroyed the group (a scene unloaded from inside a run).
        if (_destroyed) {
            return;
        }
    }
}

void SystemGroup::ReportFailure(std::size_t index, std::string_view what)
{
    if (_reported.size() < _systems.size()) {
        _reported.resize(_systems.size());
    }
    // Texts are compared whole, so a message with a changing number in it is logged for each new
    // value.
    auto& seen = _reported[index];
    if (std::find(seen.begin(), seen.end(), what) != seen.end()) {
        return;
    }
    seen.emplace_back(what);
    Engine::Core::Log::Error("[SystemGroup]: system '{}' failed in its run: {}", _names[index], what);
}

std::string SystemGroup::ShortTypeName(std::string_view qualified)
{
    // Keep only the last segment of every qualified identifier: a "::" drops the identifier before it
    // (an anonymous namespace is dropped whole).
    constexpr std::string_view anonymous = "(anonymous namespace)::";
    std::string result;
    result.reserve(qualified.size());
    std::size_t segmentStart = 0;
    for (std::size_t i = 0; i < qualified.size(); ++i) {
        if (qualified.substr(i, anonymous.size()) == anonymous) {
            // One short of the full length, as the loop's own increment adds the last step.
            i += anonymous.size() - 1;
            continue;
        }
        const char c = qualified[i];
        if (c == ':' && i + 1 < qualified.size() && qualified[i + 1] == ':') {
            result.resize(segmentStart);
            ++i;
            continue;
        }
        result.push_back(c);
        // In "A::B<C::D>" the '<' moves the start to 2, so the next "::" cuts "B<C" back to "B<"
        // and the result is "B<D>".
        if (std::isalnum(static_cast<unsigned char>(c)) == 0 && c != '_') {
            segmentStart = result.size();
        }
    }
    return result;
}

void SystemGroup::Destroy()
{
    if (_destroyed) {
        return;
    }
    // Set first, so a system that calls Destroy from its own destroy step returns at once.
    _destroyed = true;
    for (auto it = _systems.rbegin(); it != _systems.rend(); ++it) {
        if (auto* destroy = dynamic_cast<IDestroySystem*>(it->get())) {
            destroy->Destroy(*this);
        }
    }
    for (auto it = _systems.rbegin(); it != _systems.rend(); ++it) {
        if (auto* postDestroy = dynamic_cast<IPostDestroySystem*>(it->get())) {
            postDestroy->PostDestroy(*this);
        }
    }
    _runSystems.clear();
    _systems.clear();
    _names.clear();
}

} // namespace Engine::Ecs
