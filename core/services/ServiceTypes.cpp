/*
 * Makes the sound enumeration and two service components known to the type registry by text name,
 * so that serialized data can refer to them.
 */
#include "core/services/ServiceTypes.h"

#include "core/services/AudioManager.h"
#include "core/services/NullAdController.h"
#include "core/services/SoundType.h"
#include "engine/serialize/TypeRegistry.h"

namespace Orv::Core {

void RegisterServiceTypes()
{
    using Engine::Serialize::TypeRegistry;
    // These texts repeat the ones Name returns in SoundType.cpp, such as "Click" for
    // SoundType::Click. A new sound needs an entry in both places; without one there, Name would
    // give digits, "10" for an eleventh value.
    TypeRegistry::RegisterEnum<SoundType>("SoundType", {{"None", SoundType::None},
                                                         {"Close", SoundType::Close},
                                                         {"Buy", SoundType::Buy},
                                                         {"Click", SoundType::Click},
                                                         {"Popup", SoundType::Popup},
                                                         {"Start", SoundType::Start},
                                                         {"Win", SoundType::Win},
                                                         {"Lose", SoundType::Lose},
                                                         {"BuildingUpgrade", SoundType::BuildingUpgrade},
                                                         {"BuildingDestroy", SoundType::BuildingDestroy}});
    TypeRegistry::RegisterComponent<NullAdController>("NullAdController");
    TypeRegistry::RegisterComponent<AudioManager>("AudioManager");
}

} // namespace Orv::Core
