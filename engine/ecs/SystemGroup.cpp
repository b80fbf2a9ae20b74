#include "engine/ecs/SystemGroup.h"

namespace Engine::Ecs {

SystemGroup::~SystemGroup() = default;

SystemGroup& SystemGroup::AddWorld(std::string name, std::shared_ptr<World> world)
{
    _namedWorlds.emplace_back(std::move(name), std::move(world));
    return *this;
}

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
    if (auto* run = dynamic_cast<IRunSystem*>(system.get())) {
        _runSystems.push_back(run);
    }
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
    for (IRunSystem* system : _runSystems) {
        system->Run(*this);
    }
}

void SystemGroup::Destroy()
{
    if (_destroyed) {
        return;
    }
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
}

} // namespace Engine::Ecs
