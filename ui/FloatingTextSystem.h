#pragma once

#include "ecs/pools/UISimplePool.h"
#include "engine/ecs/SystemGroup.h"
#include "ui/FloatingTextFormat.h"
#include "ui/FloatingTextView.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Orv::Core {
class FloatingTextConfig;
struct FloatingTextData;
class IResourceManager;
}

namespace Orv::Ui {

// UI section, after the notifications and before the screens: turns each FloatingTextRequest (made by the
// damage application earlier in the frame) into a pooled text widget anchored over the damaged entity, and
// releases each text whose lifetime ran out. The lifetime is real time (the delay counts while the game is
// paused). The first frame that sees the battle screen's container builds one pool per style with a
// template (room for 30 to begin with; every text made is kept for reuse) and serves nothing; requests
// wait while there is no container or canvas, and while their style's template is still loading; a style
// without a template, or whose template failed to load, drops its requests. The text reads the style's
// format with the damage truncated to an integer and abbreviated ("- 1,5K"); its offset is drawn from the
// configured window (one sector wide, centred on the angle range, in the innermost ring) with the world's
// generator.
class FloatingTextSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem,
                                 public Engine::Ecs::IDestroySystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;
    void Destroy(Engine::Ecs::SystemGroup& systems) override;

private:
    void BuildPools();
    void RemoveExpired();
    void CreateTexts();

    // A configured style with its pool and its format taken apart, found once when the pools are built: a
    // text finds them by its request's pointer to the style, not by the template's name.
    struct Style {
        const Orv::Core::FloatingTextData* Data = nullptr;
        Orv::Ecs::UISimplePool<FloatingTextView>* Pool = nullptr;
        FloatingTextFormat Format;
    };

    Engine::Ecs::World* _world = nullptr;
    Orv::Core::IResourceManager* _resourceManager = nullptr;
    const Orv::Core::FloatingTextConfig* _config = nullptr;
    float _healthbarShiftRadius = 5.0f;
    Engine::Ecs::Filter* _canvases = nullptr;
    Engine::Ecs::Filter* _containers = nullptr;
    Engine::Ecs::Filter* _requests = nullptr;
    Engine::Ecs::Filter* _expired = nullptr;
    bool _poolsBuilt = false;
    std::map<std::string, std::unique_ptr<Orv::Ecs::UISimplePool<FloatingTextView>>, std::less<>> _pools;
    std::vector<Style> _styles;
};

} // namespace Orv::Ui
