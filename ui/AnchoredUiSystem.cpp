/*
 * Keeps UI widgets over moving world points. Init caches the filters and settings; Run first takes
 * down widgets without an anchor, then walks the rest once per camera. For each widget the walk
 * looks up its anchor and shift in a table of this pass's results, and on a miss projects the
 * point, shifts it if asked and keeps the outcome. The table is sized before the walk and must not
 * grow during it, because the walk holds pointers into it. With several cameras the last one's
 * placement stands.
 */
#include "ui/AnchoredUiSystem.h"

#include "core/config/GlobalConfigStorage.h"
#include "core/services/SharedData.h"
#include "ecs/pools/ReleaseToPoolRequest.h"
#include "ecs/pools/SceneObjectPoolComponent.h"
#include "ecs/shared/AnchorComponent.h"
#include "ecs/shared/CameraBrainComponent.h"
#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Prefetch.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasPointMapper.h"
#include "ui/AnchoredUiOffsetComponent.h"
#include "ui/AnchoredUiPerspectiveShiftComponent.h"
#include "ui/ScreenComponents.h"
#include "ui/UiComponent.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>

namespace Orv::Ui {

using namespace Engine::Ecs;
using Orv::Ecs::AnchorComponent;


void AnchoredUiSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    // Each link may be absent; _data then keeps its default values.
    const auto* shared = systems.GetShared<Orv::Core::SharedData>();
    if (shared != nullptr && shared->GlobalConfigStorage != nullptr && shared->GlobalConfigStorage->UiConfig) {
        _data = shared->GlobalConfigStorage->UiConfig->AnchoredUiData;
    }
    _widgets = &_world->GetFilter<Include<AnchorComponent, UiComponent>>();
    _canvases = &_world->GetFilter<Include<CanvasComponent>>();
    _cameras = &_world->GetFilter<Include<Orv::Ecs::CameraBrainComponent>>();
}

glm::vec3 AnchoredUiSystem::AnchorPoint(const Engine::Scene::Transform& anchor)
{
    // The anchors are points on characters that move every frame: a cache filled on them would only be
    // marked stale by the next move. Their parents' matrices are shared by the character's other points.
    const Engine::Scene::Transform* parent = anchor.Parent();
    // Without a parent there is no matrix to go through, so the anchor's own world position is
    // read.
    return parent != nullptr ? parent->TransformPoint(anchor.LocalPosition()) : anchor.Position();
}

// Gathers the trigonometry and the flattened view direction that depend on the camera alone, so
// that ShiftedPosition does no camera work per widget.
AnchoredUiSystem::ShiftBasis AnchoredUiSystem::BasisOf(const Engine::Camera::Camera& camera)
{
    ShiftBasis basis;
    // FieldOfView is in degrees: 60 gives a half angle of 30 degrees, about 0.524 radians.
    basis.HalfFieldOfView = glm::radians(camera.FieldOfView / 2.0f);
    basis.SinHalfFieldOfView = std::sin(basis.HalfFieldOfView);
    basis.Pitch = Engine::Core::MathUtil::EulerAngles(camera.GetTransform().Rotation()).x;
    glm::vec3 forward = camera.GetTransform().Forward();
    forward.y = 0.0f;
    const float length = glm::length(forward);
    // The threshold keeps the division below away from a length near zero. Forward stays
    // unnormalised in that case, and ShiftedPosition returns before using it.
    basis.LooksStraightDown = length <= 0.00001f;
    basis.Forward = basis.LooksStraightDown ? forward : forward / length;
    return basis;
}

glm::vec3 AnchoredUiSystem::ShiftedPosition(const Engine::Camera::Camera& camera, const glm::vec3& point,
                                            const glm::vec3& viewport, float radius, float normalCameraAngle)
{
    return ShiftedPosition(BasisOf(camera), point, viewport, radius, normalCameraAngle);
}

// The point is treated as the top of a sphere whose centre lies `radius` below it. The turn is the
// point's vertical angle from the view axis plus a correction for the camera's pitch, and the
// result is the sphere's surface point at that turn.
glm::vec3 AnchoredUiSystem::ShiftedPosition(const ShiftBasis& basis, const glm::vec3& point, const glm::vec3& viewport,
                                            float radius, float normalCameraAngle)
{
    if (basis.LooksStraightDown) {
        return point;
    }
    const float h = basis.HalfFieldOfView;
    // Takes the viewport as one unit high. `a` is the distance from the eye to its top or bottom
    // edge, `t` the distance from the nearer edge to the point, `c` the distance from the eye to
    // the point (law of cosines), and `g` the angle at the eye between edge and point.
    const float a = 0.5f / basis.SinHalfFieldOfView;
    const float t = viewport.y < 0.5f ? viewport.y : 1.0f - viewport.y;
    const float c = std::sqrt(t * t + a * a - 2.0f * a * t * basis.SinHalfFieldOfView);
    const float g = std::acos(std::clamp((a * a + c * c - t * t) / (2.0f * a * c), -1.0f, 1.0f));
    // Positive below the centre, negative above, zero at the centre. With a half angle of 30
    // degrees and viewport.y 0.25: a = 1, t = 0.25, c is about 0.90, g about 13.9 degrees, so the
    // offset is about 16.1 degrees.
    const float offset = viewport.y < 0.5f ? h - g : g - h;
    // The correction follows a half circle over the screen's height: full at the centre, none at
    // the edges and beyond, where d is held at 0.5. For a pitch 10 degrees above normal,
    // viewport.y 0.25 gives 10 * 0.866, about 8.7 degrees.
    const float d = viewport.y >= 0.0f && viewport.y <= 1.0f ? std::abs(viewport.y - 0.5f) : 0.5f;
    const float correction =
        glm::radians(basis.Pitch - normalCameraAngle) * 2.0f * std::sqrt(std::max(0.25f - d * d, 0.0f));
    const float angle = offset + correction;

    // Up and the flattened forward are orthonormal: turning up towards forward stops at forward (a quarter
    // turn), turning away stops at its opposite.
    const glm::vec3 up = Engine::Core::MathUtil::Up;
    const float turned = std::clamp(angle, -glm::half_pi<float>(), glm::half_pi<float>());
    const glm::vec3 u = std::cos(turned) * up + std::sin(turned) * basis.Forward;
    // With no turn, u equals up and the point stays. A quarter turn towards Forward with radius 2
    // moves it 2 forward and 2 down.
    return point + radius * (u - up);
}

bool AnchoredUiSystem::PlaceOnCanvas(const Engine::Ui::CanvasPointMapper& mapper, const ShiftBasis& basis,
                                     glm::vec3 point, const float* radius, glm::vec3& local) const
{
    const float border = _data.BorderStopOffset;
    const glm::vec3 viewport = mapper.WorldToViewportPoint(point);
    // A border of 0.1 accepts -0.1 to 1.1 on both axes. The test uses the point before its shift,
    // so the shift cannot change whether a widget is shown.
    if (viewport.x > 1.0f + border || viewport.x < -border || viewport.y > 1.0f + border || viewport.y < -border) {
        return false;
    }
    // The canvas's origin when the UI cannot place the point, as UITools gives it.
    std::optional<glm::vec3> placed;
    // A shifted point has moved in the world and must be projected again; an unshifted one reuses
    // the viewport point from the test above.
    if (radius != nullptr) {
        point = ShiftedPosition(basis, point, viewport, *radius, _data.NormalCameraAngle);
        placed = mapper.WorldToLocalCanvasPoint(point, false);
    } else {
        placed = mapper.ViewportToLocalCanvasPoint(viewport, false);
    }
    local = placed.value_or(glm::vec3(0.0f));
    return true;
}

std::size_t AnchoredUiSystem::SlotOf(const Engine::Scene::Transform* anchor) const
{
    // Multiplicative hashing: the product's top bits mix every bit of the address, so objects laid out
    // at a regular stride still spread over the table.
    const auto hash = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(anchor)) * 0x9E3779B97F4A7C15ull;
    // With 64 slots _placedShift is 58, which leaves the top 6 bits, 0 to 63. The table needs at
    // least two slots, as shifting a 64-bit value by 64 is undefined.
    return static_cast<std::size_t>(hash >> _placedShift);
}

AnchoredUiSystem::Placed* AnchoredUiSystem::FindPlaced(const Engine::Scene::Transform* anchor, bool shifted,
                                                       std::uint32_t radius, bool& found)
{
    // The mask wraps the probe only because the table's size is a power of two, and the table must
    // not be empty here.
    const std::size_t mask = _placed.size() - 1;
    for (std::size_t probe = 0, at = SlotOf(anchor); probe <= mask; ++probe, at = (at + 1) & mask) {
        Placed& slot = _placed[at];
        // Slots are filled but not freed within a pass, so a key that was kept cannot lie beyond
        // the first free slot.
        if (slot.Pass != _pass) {
            found = false;
            return &slot;
        }
        // Shifted is compared as well because radius bits of 0 stand both for no shift and for a
        // shift of radius 0.
        if (slot.Anchor == anchor && slot.Shifted == shifted && slot.Radius == radius) {
            found = true;
            return &slot;
        }
    }
    found = false;
    return nullptr;
}

void AnchoredUiSystem::Run(SystemGroup&)
{
    if (_widgets->IsEmpty() || _canvases->IsEmpty()) {
        return;
    }
    auto& pooled = _world->GetStore<Orv::Ecs::SceneObjectPoolComponent>();
    _widgets->Each<AnchorComponent, UiComponent>([&](std::int32_t widget, const AnchorComponent& anchor, const UiComponent& ui) {
        if (anchor.WorldAnchor.Get() != nullptr) {
            return;
        }
        // The pooled widget's view is left alone, since the pool takes it back. The target is
        // packed so that the request still names this very entity when it is served later.
        if (pooled.Has(widget)) {
            _world->GetStore<Orv::Ecs::ReleaseToPoolRequest>().Add(_world->NewEntity()).Target = _world->Pack(widget);
        } else {
            if (auto* view = ui.UiView.Get()) {
                Engine::Scene::GameObject::Destroy(view->GetGameObject());
            }
            _world->DeleteEntity(widget);
        }
    });

    // Only the first canvas entity is used. Without a usable Canvas the placement is skipped, but
    // the widgets without anchors have already been taken down.
    auto* canvasObject = _world->GetStore<CanvasComponent>().Get(_canvases->First()).Canvas;
    const auto* canvas = canvasObject != nullptr ? canvasObject->GetComponent<Engine::Ui::Canvas>() : nullptr;
    if (canvas == nullptr) {
        return;
    }
    auto& shifts = _world->GetStore<AnchoredUiPerspectiveShiftComponent>();
    auto& offsets = _world->GetStore<AnchoredUiOffsetComponent>();
    auto& brains = _world->GetStore<Orv::Ecs::CameraBrainComponent>();
    for (const std::int32_t cameraEntity : *_cameras) {
        const auto* brain = brains.Get(cameraEntity).Brain.Get();
        const auto* camera = brain != nullptr ? brain->GetGameObject().GetComponent<Engine::Camera::Camera>() : nullptr;
        if (camera == nullptr) {
            continue;
        }
        // Nothing in the pass moves the camera or the canvas: their matrices and placement are taken once.
        const Engine::Ui::CanvasPointMapper mapper(*camera, *canvas);
        const ShiftBasis basis = BasisOf(*camera);
        // A new pass: what the last one kept no longer counts (its slots read as free).
        const auto count = static_cast<std::size_t>(_widgets->GetEntitiesCount());
        // Each widget fills at most one slot, so the table stays at most half full. For 100
        // widgets it takes bit_ceil(282) = 512 slots and a shift of 55, which lasts up to 256
        // widgets.
        if (_placed.size() < 2 * count) {
            _placed.assign(std::bit_ceil(2 * count + count / 2 + 32), Placed{});  // room ahead: it grows seldom
            _placedShift = 64 - std::countr_zero(_placed.size());
            _pass = 0;
        }
        // The counter has wrapped to 0, the mark of a free slot. Clearing the table keeps slots
        // from long ago from matching pass numbers that are about to be used again.
        if (++_pass == 0) {
            std::fill(_placed.begin(), _placed.end(), Placed{});
            _pass = 1;
        }
        // The walk is bound by memory: each widget's anchor, view, canvas group and objects lie all over
        // the heap. It asks for them a few widgets ahead: far ahead for the references' tokens and targets,
        // nearer (the targets found alive by then) for what the targets point to.
        _widgets->EachAhead<AnchorComponent, UiComponent>(
            Ahead,
            [](const AnchorComponent& ahead, const UiComponent& view) {
                ahead.WorldAnchor.Prefetch();
                view.UiView.Prefetch(128);
            },
            [this](const AnchorComponent& ahead, const UiComponent& view) {
                if (const auto* next = ahead.WorldAnchor.Get()) {
                    Engine::Core::PrefetchBytes(&_placed[SlotOf(next)]);
                    if (next->Parent() != nullptr) {
                        Engine::Core::Prefetch(next->Parent());
                    }
                }
                if (const auto* next = view.UiView.Get()) {
                    next->PrefetchPlacement();
                }
            },
            [&](std::int32_t widget, const AnchorComponent& anchorOf, const UiComponent& viewOf) {
                const Engine::Scene::Transform* anchor = anchorOf.WorldAnchor.Get();
                RectUiView* view = viewOf.UiView.Get();
                // A pooled widget whose release was requested above can still be in the filter,
                // with no anchor to place it over.
                if (anchor == nullptr || view == nullptr) {
                    return;
                }
                const auto* shift = shifts.TryGet(widget);
                const float* radius = shift != nullptr ? &shift->SphericalShiftRadius : nullptr;
                // Keys compare the radius's bits, so equality is exact and even a NaN matches
                // itself.
                const std::uint32_t radiusBits = radius != nullptr ? std::bit_cast<std::uint32_t>(*radius) : 0;
                bool found = false;
                Placed* placed = FindPlaced(anchor, radius != nullptr, radiusBits, found);
                glm::vec3 local{0.0f};
                bool shown = false;
                // Hidden results are kept too, so an anchor out of view is tested once for all
                // widgets with the same shift.
                if (found) {
                    shown = placed->Shown;
                    local = placed->Local;
                } else {
                    shown = PlaceOnCanvas(mapper, basis, AnchorPoint(*anchor), radius, local);
                    if (placed != nullptr) {
                        *placed = Placed{anchor, _pass, radiusBits, radius != nullptr, shown, local};
                    }
                }
                if (!shown) {
                    view->SetActive(false);
                    return;
                }
                view->SetActive(true);
                // Added to the local copy after the result was kept, so widgets with different
                // offsets can share one slot.
                if (const auto* offset = offsets.TryGet(widget)) {
                    local += offset->Offset;
                }
                view->GetTransform().SetLocalPosition(local);
        });
    }
}

} // namespace Orv::Ui
