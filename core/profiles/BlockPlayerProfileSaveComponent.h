#pragma once

namespace Orv::Core {

// On the level entity while battle-profile saves are blocked.
struct BlockPlayerProfileSaveComponent {};

} // namespace Orv::Core
