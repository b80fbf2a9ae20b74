#pragma once

namespace Orv::Ui {

// World-space radius of the perspective shift of a widget (see AnchoredUiSystem).
struct AnchoredUiPerspectiveShiftComponent {
    float SphericalShiftRadius = 0.0f;
};

} // namespace Orv::Ui
