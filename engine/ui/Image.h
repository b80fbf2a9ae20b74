#pragma once

#include "engine/serialize/AssetAddress.h"
#include "engine/ui/Graphic.h"

#include <string>

namespace Engine::Ui {

enum class ImageType { Simple, Sliced, Tiled, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

// A sprite (by address) or a render target (by name, the minimap's) stretched over the rectangle.
// A filled image shows only FillAmount of itself, cut by FillMethod from FillOrigin.
class Image : public Graphic {
public:
    Serialize::AssetAddress Sprite;  // empty: a plain colour rectangle
    std::string RenderTarget;  // when set, drawn instead of the sprite
    ImageType Type = ImageType::Simple;
    FillMethod Fill = FillMethod::Horizontal;
    int FillOrigin = 0;  // horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top; radial: the start edge
    bool FillClockwise = true;
    bool PreserveAspect = false;

    float FillAmount() const { return _fillAmount; }
    // Kept in 0..1 (a bar fed a ratio beyond its ends shows full or empty).
    void SetFillAmount(float amount);

    void Fields(Serialize::FieldVisitor& visitor) override;

private:
    float _fillAmount = 1.0f;
};

} // namespace Engine::Ui
