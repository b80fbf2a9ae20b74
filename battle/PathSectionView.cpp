/*
 * Drives the road shader of one section through per-renderer progress and tiling values. Init
 * prepares materials and tiling and sets the first progress; later calls move the road meshes and
 * the minimap strip separately, either at once or through a tween. The last requested values are
 * remembered, so asking for the same progress again does nothing. Tweens still held are killed
 * when the view is destroyed.
 */
#include "battle/PathSectionView.h"

#include "ecs/links/EntityReference.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/serialize/FieldVisitor.h"
#include "engine/spline/SplineTool.h"
#include "engine/tween/TweenManager.h"

namespace Orv::Battle {

PathSectionView::~PathSectionView() = default;

void PathSectionView::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor("_pathGraphId", _pathGraphId);
    visitor("_entityReference", _entityReference);
    visitor("_topMeshRenderer", _topMeshRenderer);
    visitor("_bottomMeshRenderer", _bottomMeshRenderer);
    visitor("_miniMapMeshRenderer", _miniMapMeshRenderer);
    visitor("_nodesHolder", _nodesHolder);
    visitor("_roadSpline", _roadSpline);
    visitor("_tilingMult", _tilingMult);
}

// A reference set in the scene wins, then one found on the same object; failing both, one is
// added, so EntityReference() is not null after Awake.
void PathSectionView::Awake()
{
    if (_entityReference == nullptr) {
        _entityReference = GetComponent<Orv::Ecs::EntityReference>();
    }
    if (_entityReference == nullptr) {
        _entityReference = &GetGameObject().AddComponent<Orv::Ecs::EntityReference>();
    }
}

void PathSectionView::OnDestroy()
{
    for (auto* animation : {&_topMeshAnimation, &_bottomMeshAnimation, &_minimapMeshAnimation}) {
        if (*animation) {
            (*animation)->Kill();
            animation->reset();
        }
    }
}

std::string PathSectionView::DisplayName() const
{
    // A section "Road1" under a parent "Paths" gives "Paths/Road1"; without a parent the result is
    // "/Road1".
    const auto* parent = GetTransform().Parent();
    return (parent != nullptr ? parent->Name() : std::string()) + "/" + Name();
}

void PathSectionView::Init(float progress, float lerpTime)
{
    // Resetting to -1 makes the SetProgress call below take effect even when the section already
    // had that progress, as long as real progress values are not -1.
    _previousProgress = -1.0f;
    // The returned material is dropped on purpose: the call is there to give the renderer its own
    // copy before tiling and progress are written to it.
    for (auto* renderer : {_topMeshRenderer, _bottomMeshRenderer, _miniMapMeshRenderer}) {
        if (renderer != nullptr) {
            (void)renderer->GetMaterial();
        }
    }
    SetupTiling();
    SetProgress(progress, lerpTime);
    SetMiniMapProgress(progress, lerpTime);
}

void PathSectionView::SetMeshProgress(Engine::Render::MeshRenderer* renderer, float progress)
{
    if (renderer != nullptr) {
        renderer->SetFloat(ProgressProperty, progress);
    }
}

// Returns null when there is nothing to tween with: lacking a tween manager the end value is set
// at once, and lacking a renderer nothing happens. Callers store the result either way.
std::shared_ptr<Engine::Tween::Tween> PathSectionView::Animate(Engine::Render::MeshRenderer* renderer, float from,
                                                               float to, float lerpTime)
{
    auto* tweens = Engine::Tween::TweenManager::Current();
    if (renderer == nullptr || tweens == nullptr) {
        SetMeshProgress(renderer, to);
        return nullptr;
    }
    // Both lambdas share this value, which keeps it alive as long as the tween holds them. The
    // renderer is held weakly, so a step that runs after it is gone finds null and SetMeshProgress
    // ignores it.
    auto value = std::make_shared<float>(from);
    Engine::Scene::WeakRef<Engine::Render::MeshRenderer> target(renderer);
    auto tween = tweens->To([value] { return *value; },
                            [value, target](const float& current) {
                                *value = current;
                                SetMeshProgress(target.Get(), current);
                            },
                            to, lerpTime);
    tween->SetTarget(this);
    return tween;
}

void PathSectionView::SetProgress(float progress, float lerpTime)
{
    if (progress == _previousProgress) {
        return;
    }
    if (lerpTime != 0.0f) {
        // The running tweens are stopped before new ones start, otherwise two tweens would write
        // the same shader property.
        for (auto* animation : {&_topMeshAnimation, &_bottomMeshAnimation}) {
            if (*animation) {
                (*animation)->Kill(false);
            }
        }
        // The start value is the last requested progress, not one read back from the material.
        // After a request for 0.5, a request for 1 runs from 0.5 to 1.
        _topMeshAnimation = Animate(_topMeshRenderer, _previousProgress, progress, lerpTime);
        _bottomMeshAnimation = Animate(_bottomMeshRenderer, _previousProgress, progress, lerpTime);
    } else {
        SetMeshProgress(_topMeshRenderer, progress);
        SetMeshProgress(_bottomMeshRenderer, progress);
    }
    _previousProgress = progress;
}

void PathSectionView::SetMiniMapProgress(float progress, float lerpTime)
{
    if (progress == _previousMiniMapProgress) {
        return;
    }
    if (lerpTime != 0.0f) {
        if (_minimapMeshAnimation) {
            _minimapMeshAnimation->Kill(false);
        }
        _minimapMeshAnimation = Animate(_miniMapMeshRenderer, _previousMiniMapProgress, progress, lerpTime);
    } else {
        SetMeshProgress(_miniMapMeshRenderer, progress);
    }
    _previousMiniMapProgress = progress;
}

// Only x is computed, from the road's length, so the pattern keeps its scale on long and short
// sections. A length of 20 with a multiplier of 0.1 gives x = 2; y, z and w are taken from the top
// renderer, or are 1, 0, 0 without one. Without a spline x is 0.
glm::vec4 PathSectionView::GetTilingVector() const
{
    const float length = _roadSpline != nullptr ? _roadSpline->Vertices().Length() : 0.0f;
    const glm::vec4 current =
        _topMeshRenderer != nullptr ? _topMeshRenderer->GetVector(TilingProperty, glm::vec4(1.0f, 1.0f, 0.0f, 0.0f))
                                    : glm::vec4(1.0f, 1.0f, 0.0f, 0.0f);
    return glm::vec4(length * _tilingMult, current.y, current.z, current.w);
}

void PathSectionView::SetupTiling()
{
    const glm::vec4 tiling = GetTilingVector();
    for (auto* renderer : {_topMeshRenderer, _bottomMeshRenderer, _miniMapMeshRenderer}) {
        if (renderer != nullptr) {
            renderer->SetVector(TilingProperty, tiling);
        }
    }
}

// A null material leaves the strip alone, which lets callers pass the result of an unfinished
// load.
void PathSectionView::SetPathMinimapMaterial(std::shared_ptr<const Engine::Render::Material> material)
{
    if (_miniMapMeshRenderer == nullptr || material == nullptr) {
        return;
    }
    _miniMapMeshRenderer->SetSharedMaterial(std::move(material));
    // The tiling belongs to the material, so it has to be written again after each swap.
    _miniMapMeshRenderer->SetVector(TilingProperty, GetTilingVector());
}

} // namespace Orv::Battle
