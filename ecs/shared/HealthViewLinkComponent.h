#pragma once

namespace Orv::Ecs {

// The hero's health bar link.
struct HealthViewLinkComponent {};

} // namespace Orv::Ecs
