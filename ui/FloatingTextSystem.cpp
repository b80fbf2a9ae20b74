/*
 * Turns damage requests into pooled text widgets and asks for their release once their delay is
 * gone. Requests stay as entities until they are served or dropped, so a wait needs no queue of
 * its own: leaving the loop early is enough to retry them on a later run. The pools are built
 * once, on the first run that finds a container, and the styles point into them. A new text gets
 * its delay before its view, which keeps it out of the expired filter for as long as it lives.
 */
#include "ui/FloatingTextSystem.h"

#include "combat/TargetComponent.h"
#include "core/config/GlobalConfigStorage.h"
#include "core/services/IResourceManager.h"
#include "core/services/SharedData.h"
#include "core/utils/FormatUtils.h"
#include "ecs/WorldExtension.h"
#include "ecs/pools/ReleaseToPoolRequest.h"
#include "ecs/shared/AnchorComponent.h"
#include "ecs/time/DelayComponent.h"
#include "ecs/time/IndependentTimeComponent.h"
#include "engine/core/Log.h"
#include "engine/ecs/WorldRandom.h"
#include "ui/AnchoredUiOffsetComponent.h"
#include "ui/AnchoredUiPerspectiveShiftComponent.h"
#include "ui/FloatingTextRequest.h"
#include "ui/FloatingTextViewComponent.h"
#include "ui/HealthBarContainerComponent.h"
#include "ui/ScreenComponents.h"
#include "ui/UiComponent.h"

#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>
#include <exception>

namespace Orv::Ui {

using namespace Engine::Ecs;

namespace {

// Room a style's pool starts with; it keeps every text it made.
constexpr int StartTexts = 30;

} // namespace

// Whatever the shared data lacks stays null, or at 5 for the shift radius; the missing config or
// resource manager is dealt with when the pools are built.
void FloatingTextSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    if (const auto* shared = systems.GetShared<Orv::Core::SharedData>()) {
        _resourceManager = shared->ResourceManager;
        if (const auto* storage = shared->GlobalConfigStorage) {
            _config = storage->FloatingTextConfig.get();
            if (storage->UiConfig) {
                _healthbarShiftRadius = storage->UiConfig->AnchoredUiData.HealthbarShiftRadius;
            }
        }
    }
    _canvases = &_world->GetFilter<Include<CanvasComponent>>();
    _containers = &_world->GetFilter<Include<HealthBarContainerComponent>>();
    _requests = &_world->GetFilter<Include<FloatingTextRequest>>();
    // Expired means a view without a delay: the filter needs no timer check of its own.
    _expired = &_world->GetFilter<Include<FloatingTextViewComponent>, Exclude<Orv::Ecs::DelayComponent>>();
}

void FloatingTextSystem::Run(SystemGroup&)
{
    if (!_poolsBuilt) {
        if (!_containers->IsEmpty()) {
            BuildPools();
        }
        // The run that builds the pools ends here as well, so requests are first served on the
        // next run.
        return;
    }
    RemoveExpired();
    CreateTexts();
}

void FloatingTextSystem::BuildPools()
{
    // Set before the checks, so a failed build is not tried again. The pool map then stays empty,
    // and each request is dropped for want of a pool.
    _poolsBuilt = true;
    auto* container = _world->GetStore<HealthBarContainerComponent>().Get(_containers->First()).HealthBarContainer.Get();
    if (_config == nullptr || _resourceManager == nullptr || container == nullptr) {
        return;
    }
    for (const auto* style : {&_config->IncomingDamage(), &_config->OutcomingDamage(), &_config->OutcomingCritDamage()}) {
        if (style->Template.empty()) {
            continue;
        }
        // Styles naming the same template share one pool but keep their own formats: three styles
        // over two templates give two pools and three entries.
        auto found = _pools.find(style->Template);
        if (found == _pools.end()) {
            found = _pools
                        .emplace(style->Template, std::make_unique<Orv::Ecs::UISimplePool<FloatingTextView>>(
                                                      *_resourceManager, style->Template, container, Orv::Ecs::KeepEveryInstance, StartTexts, true))
                        .first;
            // Its start size made up front: a burst of hits past the most texts seen so far takes them instead
            // of instantiating texts in its frame.
            found->second->Prewarm(StartTexts);
        }
        Style& known = _styles.emplace_back();
        known.Data = style;
        known.Pool = found->second.get();
        known.Format = FloatingTextFormat(style->Format);
    }
}

// Only asks for the release: each expired text gets a new request entity that names it by packed
// reference.
void FloatingTextSystem::RemoveExpired()
{
    auto& releases = _world->GetStore<Orv::Ecs::ReleaseToPoolRequest>();
    for (const std::int32_t text : *_expired) {
        releases.Add(_world->NewEntity()).Target = _world->Pack(text);
    }
}

void FloatingTextSystem::CreateTexts()
{
    if (_requests->IsEmpty() || _containers->IsEmpty() || _canvases->IsEmpty()) {
        return;
    }
    auto& requests = _world->GetStore<FloatingTextRequest>();
    auto& random = _world->GetResource<WorldRandom>();
    for (const std::int32_t entity : *_requests) {
        const FloatingTextRequest request = requests.Get(entity);
        const Orv::Core::FloatingTextData* style = request.Reference;
        const Style* known = nullptr;
        Orv::Ecs::UISimplePool<FloatingTextView>* found = nullptr;
        if (style != nullptr) {
            // Matched by address, not by content: an equal copy of a configured style is not found
            // here and falls to the lookup by template.
            for (const Style& each : _styles) {
                if (each.Data == style) {
                    known = &each;
                    found = each.Pool;
                    break;
                }
            }
            if (known == nullptr) {
                // A style from elsewhere than the configuration: its pool by its template.
                const auto named = _pools.find(style->Template);
                found = named != _pools.end() ? named->second.get() : nullptr;
            }
        }
        // A null style also ends here, as no pool was looked up for it. Such a request is deleted
        // rather than left waiting, because the waits below break out of the loop and would hold
        // up those behind it. Past this point a pool exists, which also means that _config is not
        // null, since pools are made only after that check.
        if (found == nullptr || found->LoadError()) {
            _world->DeleteEntity(entity);
            continue;
        }
        auto& pool = *found;
        if (!pool.IsReady()) {
            // The template is still loading: the request waits, and so do the ones after it.
            break;
        }
        // The widget is taken before any entity is made, so stopping here leaves nothing half
        // built and the request intact for a later run.
        FloatingTextView* view = pool.TryGet();
        if (view == nullptr) {
            break;
        }
        const std::int32_t text = _world->NewEntity();
        // The lifetime first: as the new entity's first value the delay joins only the timer filters, and
        // the filters that exclude delays (many: every system that waits out a delay) are not asked, nor
        // is the expired-text filter joined by the view and left again at once by the delay. The same values
        // and the same filters at the end, in the same order.
        _world->GetStore<Orv::Ecs::DelayComponent>().Add(text).TimeLeft = _config->LifeTime();
        _world->GetStore<Orv::Ecs::IndependentTimeComponent>().Add(text);
        _world->GetStore<AnchoredUiPerspectiveShiftComponent>().Add(text).SphericalShiftRadius = _healthbarShiftRadius;
        auto& offset = _world->GetStore<AnchoredUiOffsetComponent>().Add(text);
        // Rounds toward zero: 12.9 shows as 12.
        const int damage = static_cast<int>(std::trunc(request.Value));
        const std::string number = Orv::Core::FormatUtils::FormatNumbers(_config->DamageFormatData(), damage);
        // A configured style uses its format already split; another style's format goes through
        // fmt for each text.
        view->SetValue(known != nullptr ? known->Format.Apply(number) : FloatingTextFormat::Apply(style->Format, number));
        Orv::Ecs::WorldExtension::RegisterPool(_world, text, *view, pool);
        _world->GetStore<UiComponent>().Add(text).UiView.Reset(view);
        _world->GetStore<Orv::Ecs::AnchorComponent>().Add(text).WorldAnchor = request.Pivot;

        // At least one sector, so the divisions below never meet zero.
        const int sectors = std::max(_config->SectorsAmount(), 1);
        const glm::vec2 range = _config->AngleRange();
        // For angles 60 to 120 and 3 sectors, width is 20 and middle 90, so the angle is drawn
        // between 80 and 100 degrees.
        const float width = (range.y - range.x) / static_cast<float>(sectors);
        const float middle = (range.x + range.y) / 2.0f;
        // The ring's depth uses the sector count too: radii 10 to 40 with 3 sectors give a ring of
        // 10, so the radius is drawn between 10 and 20.
        const float ring = (_config->OuterRadius() - _config->InnerRadius()) / static_cast<float>(sectors);
        const float angle = glm::radians(random.Range(middle - width / 2.0f, middle + width / 2.0f));
        const float radius = random.Range(_config->InnerRadius(), _config->InnerRadius() + ring);
        offset.Offset = {radius * std::cos(angle), radius * std::sin(angle), 0.0f};

        _world->GetStore<FloatingTextViewComponent>().Add(text).View.Reset(view);
        // Deleted only after the text is complete, so one request yields one text.
        _world->DeleteEntity(entity);
    }
}

void FloatingTextSystem::Destroy(SystemGroup&)
{
    for (auto& [address, pool] : _pools) {
        // Caught for each pool, so that one failure does not keep the remaining pools from being
        // disposed.
        try {
            pool->DisposePool();
        } catch (const std::exception& error) {
            Engine::Core::Log::Warning("[Floating texts]: the pool {0} could not be disposed: {1}", address, error.what());
        }
    }
    // The styles hold plain pointers to pools owned by the map, so they go first.
    _styles.clear();
    _pools.clear();
}

} // namespace Orv::Ui
