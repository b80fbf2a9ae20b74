#pragma once

#include "engine/ecs/ISystem.h"

namespace Orv::Ui {

// Opens the lobby screen when the lobby world starts.
class ShowLobbyScreenSystem final : public Engine::Ecs::IInitSystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override;
};

} // namespace Orv::Ui
