#pragma once

namespace Engine::Ui {

// Registers the UI's component types (with the methods templates may call) and enums, so screen and
// widget templates can name them. Explicit, like every registration; calling it again is harmless.
void RegisterUiTypes();

} // namespace Engine::Ui
