/*
 * Loads a scene by reading its JSON, building it once as template objects to check it, and later
 * building it again as a live scene. Reading and checking are separate steps, posted one at a time
 * to the main-thread pump, or run at once without one. Activation waits in a queue that the scene
 * manager's swap hook works through, so a checked load goes live at a swap and not when its last
 * step ends. The handle, the queue and the posted work share one load object, whose status and two
 * tasks tell callers how far it has come.
 */
#include "engine/assets/SceneLoader.h"

#include "engine/assets/AssetPaths.h"
#include "engine/assets/AssetSource.h"
#include "engine/assets/BuildList.h"
#include "engine/async/MainThreadPump.h"
#include "engine/core/Log.h"
#include "engine/serialize/ObjectTree.h"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

namespace Engine::Assets {

using Engine::Scene::LoadSceneMode;
using Engine::Scene::SceneManager;
using nlohmann::json;

namespace Detail {

// The shared state of one load. It must be owned by a shared_ptr, because posted work gets its own
// reference through shared_from_this().
struct SceneLoad : std::enable_shared_from_this<SceneLoad> {
    std::string Address;
    LoadSceneMode Mode = LoadSceneMode::Single;
    bool ActivateOnLoad = true;
    int Priority = 0;
    // The scene manager's generation when the load was requested; a swap under another generation
    // drops the load.
    std::uint64_t Generation = 0;

    int Phase = 0;  // 0 nothing done, 1 read, 2 checked (loaded)
    // None while steps remain. Succeeded means read and checked, not activated.
    AsyncStatus Status = AsyncStatus::None;
    std::string Error;
    json Document;
    std::string Name;
    bool ActivationRequested = false;
    bool Activated = false;
    Engine::Scene::Scene* Scene = nullptr;
    // Completes after the check when ActivateOnLoad is false, and together with the activation
    // when it is true.
    Engine::Async::TaskCompletionSource<void> Loaded;
    Engine::Async::TaskCompletionSource<Engine::Scene::Scene*> Activation;

    void Fail(std::string message)
    {
        Status = AsyncStatus::Failed;
        Error = std::move(message);
        Engine::Core::Log::Error("Loading scene {} failed: {}", Address, Error);
        // The load may have completed already (a scene loaded but not activated): that task keeps its result.
        static_cast<void>(Loaded.TrySetException(std::make_exception_ptr(AssetLoadException(Error))));
        static_cast<void>(Activation.TrySetException(std::make_exception_ptr(AssetLoadException(Error))));
    }
    void Step();
    // Ends after two steps at most, since the first moves the phase on or fails and the second
    // sets a status either way.
    void Finish()
    {
        while (Status == AsyncStatus::None) {
            Step();
        }
    }
};

} // namespace Detail

namespace {

struct LoaderState {
    std::vector<std::shared_ptr<Detail::SceneLoad>> pending;  // awaiting activation, in request order
    bool hooked = false;
};

LoaderState& L()
{
    static LoaderState state;
    return state;
}

std::string SourceName(const std::string& address, const std::optional<std::filesystem::path>& file)
{
    return file ? AssetSource{address, *file}.Describe() : address;
}

// Work on a load for the main-thread pump (at once without one). A pump torn down with the work still queued
// drops it unrun: the load's waiters are abandoned then, so a routine awaiting the load or its activation (and
// holding the load through its handle) is destroyed instead of staying suspended for ever.
struct QueuedLoadWork {
    explicit QueuedLoadWork(std::shared_ptr<Detail::SceneLoad> load) : Load(std::move(load)) {}
    QueuedLoadWork(const QueuedLoadWork&) = delete;
    QueuedLoadWork& operator=(const QueuedLoadWork&) = delete;
    ~QueuedLoadWork()
    {
        if (!Ran) {
            Load->Loaded.Abandon();
            Load->Activation.Abandon();
        }
    }
    std::shared_ptr<Detail::SceneLoad> Load;
    bool Ran = false;
};

void PostOrRun(const std::shared_ptr<Detail::SceneLoad>& load, std::function<void(Detail::SceneLoad&)> work)
{
    auto* pump = Engine::Async::MainThreadPump::Current();
    if (pump == nullptr) {
        work(*load);
        return;
    }
    // Copies of the posted closure share this one object, so its destructor runs once, when the
    // last copy is gone.
    auto queued = std::make_shared<QueuedLoadWork>(load);
    pump->Post([queued, work = std::move(work)] {
        // Marked before the call, so work that has started is not abandoned by the destructor,
        // even if it throws.
        queued->Ran = true;
        work(*queued->Load);
    });
}

void ScheduleSteps(const std::shared_ptr<Detail::SceneLoad>& load)
{
    PostOrRun(load, [](Detail::SceneLoad& self) {
        // WaitForCompletion() may have finished the load while this work was queued.
        if (self.Status != AsyncStatus::None) {
            return;
        }
        self.Step();
        if (self.Status == AsyncStatus::None) {
            // Posts the next step instead of looping, which lets the pump handle other work
            // between reading and checking.
            ScheduleSteps(self.shared_from_this());
        }
    });
}

void Activate(Detail::SceneLoad& load)
{
    const int buildIndex = BuildList::IndexOf(load.Address);
    auto& scene = SceneManager::CreateScene(load.Name, load.Address, buildIndex, load.Mode == LoadSceneMode::Single);
    if (load.Mode == LoadSceneMode::Single) {
        for (auto* other : SceneManager::LoadedScenes()) {
            // The new scene already exists at this point and must not be unloaded along with the
            // old ones.
            if (other != &scene) {
                SceneManager::UnloadScene(*other);
            }
        }
    }
    Engine::Serialize::BuildOptions options;
    options.File = SourceName(load.Address, AssetPaths::Resolve(load.Address, {".json"}));
    options.TargetScene = &scene;
    auto built = Engine::Serialize::ObjectTree::BuildScene(load.Document, options);
    load.Document = json();
    if (!built.Ok()) {
        // Checked at load time; only a change of registered types in between gets here.
        load.Fail(built.Errors.front());
        return;
    }
    // Set before the notification, so code it calls already sees IsActivated() return true.
    load.Activated = true;
    load.Scene = &scene;
    SceneManager::NotifySceneLoaded(scene, load.Mode);
    // With a pump the tasks complete in later work, so their waiters do not resume in the middle
    // of a swap.
    PostOrRun(load.shared_from_this(), [](Detail::SceneLoad& self) {
        // Each task completes once; a load that failed meanwhile keeps its failure.
        static_cast<void>(self.Activation.TrySetResult(self.Scene));
        if (self.ActivateOnLoad) {
            static_cast<void>(self.Loaded.TrySetResult());
        }
    });
}

void Swap()
{
    auto& state = L();
    if (state.pending.empty()) {
        return;
    }
    const auto generation = SceneManager::Generation();
    // The list is moved out first: a load requested while a scene activates is added to
    // state.pending and cannot disturb this loop.
    auto pending = std::move(state.pending);
    state.pending.clear();
    for (auto& load : pending) {
        if (load->Generation != generation || load->Status == AsyncStatus::Failed) {
            continue;
        }
        // A load that is not ready stays queued without holding up the others: with A still being
        // read and B ready, B activates now and A waits for a later swap.
        if (load->Status != AsyncStatus::Succeeded || !load->ActivationRequested) {
            state.pending.push_back(load);
            continue;
        }
        Activate(*load);
    }
}

void Enqueue(const std::shared_ptr<Detail::SceneLoad>& load)
{
    auto& state = L();
    // The hook is installed with the first queued load and then stays.
    if (!state.hooked) {
        state.hooked = true;
        SceneManager::SetSceneSwapHook(Swap);
    }
    if (std::find(state.pending.begin(), state.pending.end(), load) == state.pending.end()) {
        state.pending.push_back(load);
    }
}

} // namespace

void Detail::SceneLoad::Step()
{
    if (Status != AsyncStatus::None) {
        return;
    }
    // Resolved in both steps, since the check needs the file as well, to name the source in its
    // errors.
    const auto file = AssetPaths::Resolve(Address, {".json"});
    if (Phase == 0) {
        if (!file) {
            Fail(fmt::format("no scene at address {}", Address));
            return;
        }
        try {
            Document = json::parse(AssetSource{Address, *file}.ReadText());
        } catch (const json::parse_error& error) {
            Fail(fmt::format("{}: malformed JSON: {}", SourceName(Address, file), error.what()));
            return;
        } catch (const std::exception& error) {
            Fail(error.what());
            return;
        }
        Phase = 1;
        return;
    }
    // Built once as template objects: every type, field and reference is proven before activation.
    Engine::Serialize::BuildOptions options;
    options.File = SourceName(Address, file);
    options.AsTemplate = true;
    auto checked = Engine::Serialize::ObjectTree::BuildScene(Document, options);
    if (!checked.Ok()) {
        std::string message = checked.Errors.front();
        for (std::size_t i = 1; i < checked.Errors.size(); ++i) {
            message += '\n' + checked.Errors[i];
        }
        Fail(std::move(message));
        return;
    }
    // The document's "name" wins if it is a string; otherwise the last part of the address is
    // used, so "Scenes/Town/Square" gives "Square", and an address without a slash is taken whole.
    const auto slash = Address.rfind('/');
    Name = Document.is_object() && Document.contains("name") && Document["name"].is_string()
               ? Document["name"].get<std::string>()
               : (slash == std::string::npos ? Address : Address.substr(slash + 1));
    Phase = 2;
    // From here on the next swap may activate the load, if activation was requested.
    Status = AsyncStatus::Succeeded;
    if (!ActivateOnLoad) {
        static_cast<void>(Loaded.TrySetResult());
    }
}

// Needs a handle that refers to a load, as do ActivateAsync() and Task(); the other members also
// accept an empty one.
const std::string& SceneHandle::Address() const
{
    return _load->Address;
}

bool SceneHandle::IsDone() const
{
    return _load != nullptr && _load->Status != AsyncStatus::None;
}

AsyncStatus SceneHandle::Status() const
{
    return _load != nullptr ? _load->Status : AsyncStatus::None;
}

const std::string& SceneHandle::Error() const
{
    static const std::string none;
    return _load != nullptr ? _load->Error : none;
}

// Moves in halves: 0 before reading, 0.5 once read, 1 when checked. A failed load also gives 1, so
// this does not tell success.
float SceneHandle::PercentComplete() const
{
    if (_load == nullptr) {
        return 0.0f;
    }
    if (_load->Status != AsyncStatus::None) {
        return 1.0f;
    }
    return _load->Phase == 0 ? 0.0f : 0.5f;
}

int SceneHandle::Priority() const
{
    return _load != nullptr ? _load->Priority : 0;
}

// Runs the remaining steps on the calling thread. Activation is not part of it and still waits for
// a swap.
void SceneHandle::WaitForCompletion()
{
    if (_load != nullptr) {
        _load->Finish();
    }
}

Engine::Async::Task<Engine::Scene::Scene*> SceneHandle::ActivateAsync()
{
    // Repeated calls queue nothing more and return the same activation task. A failed load is not
    // queued either, as its task already holds the exception.
    if (!_load->ActivationRequested && _load->Status != AsyncStatus::Failed) {
        _load->ActivationRequested = true;
        Enqueue(_load);
    }
    return _load->Activation.Task();
}

bool SceneHandle::IsActivated() const
{
    return _load != nullptr && _load->Activated;
}

Engine::Scene::Scene* SceneHandle::Result() const
{
    return _load != nullptr && _load->Activated && _load->Scene != nullptr && _load->Scene->IsLoaded() ? _load->Scene
                                                                                                        : nullptr;
}

Engine::Async::Task<void> SceneHandle::Task() const
{
    return _load->Loaded.Task();
}

// Frees only the document; the activated scene stays loaded.
void SceneHandle::Release()
{
    if (_load != nullptr && _load->Activated) {
        _load->Document = json();
    }
}

SceneHandle SceneLoader::LoadSceneAsync(std::string address, LoadSceneMode mode, bool activateOnLoad, int priority)
{
    auto load = std::make_shared<Detail::SceneLoad>();
    load->Address = std::move(address);
    load->Mode = mode;
    load->ActivateOnLoad = activateOnLoad;
    load->Priority = priority;
    load->Generation = SceneManager::Generation();
    SceneHandle handle;
    handle._load = load;
    // Queued before the first step, so loads go live in the order they were requested when several
    // are ready at one swap.
    if (activateOnLoad) {
        static_cast<void>(handle.ActivateAsync());
    }
    if (Engine::Async::MainThreadPump::Current() != nullptr) {
        ScheduleSteps(load);
    } else {
        // Without a pump the handle comes back already succeeded or failed, though the scene
        // itself still appears at a swap.
        load->Finish();
    }
    return handle;
}

} // namespace Engine::Assets
