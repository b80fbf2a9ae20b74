#pragma once

namespace Orv::Ecs {

// Registers the toolkit's scene components, so templates and scenes can name them. Safe to call again.
void RegisterEcsTypes();

} // namespace Orv::Ecs
