/*
 * Turns reload times into an image's fill and toggles that image's own object.
 */
#include "ui/FillReloadingView.h"

#include "engine/scene/GameObject.h"
#include "engine/serialize/FieldVisitor.h"

#include <algorithm>

namespace Orv::Ui {

void FillReloadingView::Fields(Engine::Serialize::FieldVisitor& visitor) { visitor("_fill", _fill); }

void FillReloadingView::SetProgress(float total, float remain)
{
    if (auto* fill = _fill.Get()) {
        // With 0.5 left of 2 the fill is 0.25; a total of zero gives 0 instead of a division.
        fill->SetFillAmount(total > 0.0f ? std::clamp(remain / total, 0.0f, 1.0f) : 0.0f);
    }
}

void FillReloadingView::SetReloadingActive(bool value)
{
    if (auto* fill = _fill.Get()) {
        fill->GetGameObject().SetActive(value);
    }
}

} // namespace Orv::Ui
