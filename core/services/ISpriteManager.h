#pragma once

#include "core/services/Sprite.h"
#include "engine/async/CancellationToken.h"
#include "engine/async/Task.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Orv::Core {

// An icon view the sprite manager can fill.
class ILoadableUiIconView {
public:
    virtual ~ILoadableUiIconView() = default;
    // The address of the icon the view shows; nothing when it shows none.
    virtual const std::optional<std::string>& IconId() const = 0;
    virtual void SetIconId(std::optional<std::string> iconId) = 0;
    virtual void SetIcon(std::shared_ptr<Sprite> icon) = 0;
};

class ISpriteManager {
public:
    using SpriteCallback = std::function<void(std::shared_ptr<Sprite>)>;

    virtual ~ISpriteManager() = default;
    // Completes after the callback; an empty path gives no sprite without a load.
    virtual Engine::Async::Task<void> LoadSprite(std::string path, SpriteCallback action,
                                                 Engine::Async::CancellationToken token) = 0;
    // Returns at once; the view is filled when the load finishes. A view may go away before that: it is held
    // weakly and left alone once gone.
    virtual void LoadSprite(std::string path, std::weak_ptr<ILoadableUiIconView> view,
                            Engine::Async::CancellationToken token) = 0;
};

} // namespace Orv::Core
