/*
 * Loads sprites through the resource manager and delivers them to a callback or an icon view. Both
 * routes share Load and check the token again after the wait, so a request cancelled in the
 * meantime delivers nothing.
 */
#include "core/services/SpriteManager.h"

#include "engine/async/FireAndForget.h"

namespace Orv::Core {

Engine::Async::Task<std::shared_ptr<Sprite>> SpriteManager::Load(std::string path, Engine::Async::CancellationToken token)
{
    // An empty path skips the resource manager and yields null, which is still delivered to the
    // callback or view.
    if (path.empty()) {
        co_return nullptr;
    }
    co_return co_await _resourceManager.LoadResourceAsync<Sprite>(path, token);
}

Engine::Async::Task<void> SpriteManager::LoadSprite(std::string path, SpriteCallback action,
                                                    Engine::Async::CancellationToken token)
{
    auto sprite = co_await Load(path, token);
    if (!token.IsCancellationRequested() && action) {
        action(std::move(sprite));
    }
}

void SpriteManager::LoadSprite(std::string path, std::weak_ptr<ILoadableUiIconView> view,
                               Engine::Async::CancellationToken token)
{
    auto target = view.lock();
    if (!target) {
        return;
    }
    // A view already showing this path needs no second load; a view without an id goes on to load.
    const auto& shown = target->IconId();
    if (shown.has_value() && *shown == path) {
        return;
    }
    // Errors go to the log of unhandled errors; the view keeps what it showed.
    Engine::Async::FireAndForget(FillView(std::move(path), std::move(view), std::move(token)));
}

Engine::Async::Task<void> SpriteManager::FillView(std::string path, std::weak_ptr<ILoadableUiIconView> view,
                                                  Engine::Async::CancellationToken token)
{
    auto sprite = co_await Load(path, token);
    // Locked only after the load, so the wait itself does not keep the view alive.
    auto target = view.lock();
    if (token.IsCancellationRequested() || !target) {
        co_return;
    }
    target->SetIconId(path);
    target->SetIcon(std::move(sprite));
}

} // namespace Orv::Core
