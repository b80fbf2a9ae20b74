#pragma once

namespace Orv::Buildings {

// Marks the protective bubble; its level sits in the hero folder's LevelComponent.
struct BubbleComponent {};

} // namespace Orv::Buildings
