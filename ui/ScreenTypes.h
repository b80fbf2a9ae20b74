#pragma once

namespace Orv::Ui {

// Registers the screens, popups, the loading cover and the screen controller for templates.
void RegisterScreenTypes();

} // namespace Orv::Ui
