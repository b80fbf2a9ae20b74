#pragma once

namespace Orv::Core {

// Registers the services' component types that templates name ("NullAdController", "AudioManager").
void RegisterServiceTypes();

} // namespace Orv::Core
