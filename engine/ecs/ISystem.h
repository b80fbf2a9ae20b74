#pragma once

#include <string>

namespace Engine::Ecs {

class SystemGroup;

// A system takes part in a group through the interfaces it implements; the group sorts them once
// when the system is added, so a frame makes one virtual call per running system and none per entity.
class ISystem {
public:
    virtual ~ISystem() = default;
    // The name the group logs a failure under and lists the system by; empty means the group takes
    // the system's type name without namespaces ("WaveSystem", "DeleteAllSystem<AdFailedEvent>").
    virtual std::string Name() const { return {}; }
};

class IInitSystem : public virtual ISystem {
public:
    virtual void Init(SystemGroup& systems) = 0;
};

class IRunSystem : public virtual ISystem {
public:
    virtual void Run(SystemGroup& systems) = 0;
};

class IDestroySystem : public virtual ISystem {
public:
    virtual void Destroy(SystemGroup& systems) = 0;
};

// Runs after every system of the group was destroyed.
class IPostDestroySystem : public virtual ISystem {
public:
    virtual void PostDestroy(SystemGroup& systems) = 0;
};

} // namespace Engine::Ecs
