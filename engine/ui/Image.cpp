/*
 * Clamps the fill amount passed to an image's setter and serializes the image's settings.
 */
#include "engine/ui/Image.h"

#include "engine/serialize/FieldVisitor.h"

#include <algorithm>
#include <cmath>

namespace Engine::Ui {

void Image::SetFillAmount(float amount)
{
    // NaN is tested first because std::clamp would pass it through; 1.4 becomes 1 and -0.2 becomes
    // 0.
    _fillAmount = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

void Image::Fields(Serialize::FieldVisitor& visitor)
{
    Graphic::Fields(visitor);
    visitor("Sprite", Sprite);
    visitor("RenderTarget", RenderTarget);
    visitor("Type", Type);
    visitor("FillMethod", Fill);
    visitor("FillOrigin", FillOrigin);
    visitor("FillClockwise", FillClockwise);
    visitor("FillAmount", _fillAmount);
    visitor("PreserveAspect", PreserveAspect);
}

} // namespace Engine::Ui
