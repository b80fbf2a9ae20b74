#pragma once

#include "engine/core/TypeName.h"
#include "engine/ecs/NullReferenceException.h"
#include "engine/ecs/WorldDestroyedException.h"
#include "engine/ecs/ISystem.h"
#include "engine/ecs/World.h"

#include <cstddef>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace Engine::Ecs {

// Told around every run step of a group, for profiling (the benchmarks time the battle's sections with
// it). Called on the main thread; the index is the system's place among GetAllSystems().
class IRunObserver {
public:
    virtual ~IRunObserver() = default;
    virtual void BeforeRun(std::size_t systemIndex) = 0;
    virtual void AfterRun(std::size_t systemIndex) = 0;
};

// Systems in the order they were added, run against one default world. The group also carries the
// service holder of its scene; the framework does not know its type, systems ask for it by type.
class SystemGroup {
public:
    explicit SystemGroup(std::shared_ptr<World> world) : _world(std::move(world)) {}
    template <typename TShared>
    SystemGroup(std::shared_ptr<World> world, TShared* shared)
        : _world(std::move(world)), _shared(shared), _sharedType(&typeid(TShared))
    {
    }
    ~SystemGroup();
    SystemGroup(const SystemGroup&) = delete;
    SystemGroup& operator=(const SystemGroup&) = delete;

    [[nodiscard]] World* GetWorld() const { return _world.get(); }
    [[nodiscard]] const std::shared_ptr<World>& GetWorldPtr() const { return _world; }
    // Further worlds by name, for groups that reach more than one.
    SystemGroup& AddWorld(std::string name, std::shared_ptr<World> world);
    [[nodiscard]] World* GetWorld(std::string_view name) const;

    // The service holder given at construction; raises when it was given as another type.
    template <typename TShared>
    [[nodiscard]] TShared* GetShared() const
    {
        if (_shared != nullptr && *_sharedType != typeid(TShared)) {
            throw std::logic_error(std::string("[SystemGroup]: the shared holder is not a ") + Engine::Core::TypeName::Of<TShared>());
        }
        return static_cast<TShared*>(_shared);
    }

    // Systems are added before Init; they are created by the caller in the group's fixed order.
    SystemGroup& Add(std::unique_ptr<ISystem> system);
    template <typename S, typename... Args>
    S& Add(Args&&... args)
    {
        auto system = std::make_unique<S>(std::forward<Args>(args)...);
        S& result = *system;
        Add(std::move(system));
        return result;
    }

    void Init();
    // Runs every run step in order; raises WorldDestroyedException, before any step runs, when the
    // default world or a named one was destroyed. A system that throws does not stop the group: the
    // error is logged with the system's name (once per system and message, so a system failing every
    // frame does not flood the log) and the systems after it run.
    void Run();
    // Destroy steps in reverse order of addition, then the post-destroy steps; the group is empty
    // afterwards. The world is not destroyed: its owner does that.
    void Destroy();

    // The observer of the run steps from the next Run on (null, the default: none; it costs one test a
    // step). The group does not own it.
    void SetRunObserver(IRunObserver* observer) { _observer = observer; }

    [[nodiscard]] bool IsInitialized() const { return _initialized; }
    [[nodiscard]] const std::vector<std::unique_ptr<ISystem>>& GetAllSystems() const { return _systems; }
    // The names of the systems in the order they were added (see ISystem::Name).
    [[nodiscard]] const std::vector<std::string>& GetSystemNames() const { return _names; }

    // A type name without its namespaces, inside template arguments too:
    // "Engine::Ecs::DeleteAllSystem<Orv::Core::AdFailedEvent>" gives "DeleteAllSystem<AdFailedEvent>".
    static std::string ShortTypeName(std::string_view qualified);

private:
    std::shared_ptr<World> _world;
    std::vector<std::pair<std::string, std::shared_ptr<World>>> _namedWorlds;
    void* _shared = nullptr;
    const std::type_info* _sharedType = nullptr;
    std::vector<std::unique_ptr<ISystem>> _systems;
    struct RunEntry {
        IRunSystem* System = nullptr;
        std::size_t Index = 0;
    };
    void ReportFailure(std::size_t index, std::string_view what);

    std::vector<std::string> _names;
    std::vector<RunEntry> _runSystems;
    // Per system index: the error texts already logged.
    std::vector<std::vector<std::string>> _reported;
    IRunObserver* _observer = nullptr;
    bool _initialized = false;
    bool _destroyed = false;
};

} // namespace Engine::Ecs
