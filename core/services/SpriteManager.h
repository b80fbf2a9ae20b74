/*
 * Declares a sprite loader with two entry points: one is awaited and ends with a callback, the
 * other returns no task and fills a view once the load is done.
 */
#pragma once

#include "core/services/IResourceManager.h"
#include "core/services/ISpriteManager.h"

namespace Orv::Core {

class SpriteManager : public ISpriteManager {
public:
    explicit SpriteManager(IResourceManager& resourceManager) : _resourceManager(resourceManager) {}

    Engine::Async::Task<void> LoadSprite(std::string path, SpriteCallback action,
                                         Engine::Async::CancellationToken token) override;
    void LoadSprite(std::string path, std::weak_ptr<ILoadableUiIconView> view,
                    Engine::Async::CancellationToken token) override;

private:
    Engine::Async::Task<std::shared_ptr<Sprite>> Load(std::string path, Engine::Async::CancellationToken token);
    // Takes the view weakly, so a view destroyed during the load is left alone.
    Engine::Async::Task<void> FillView(std::string path, std::weak_ptr<ILoadableUiIconView> view,
                                       Engine::Async::CancellationToken token);

    // Not owned, so the resource manager must outlive this object.
    IResourceManager& _resourceManager;
};

} // namespace Orv::Core
