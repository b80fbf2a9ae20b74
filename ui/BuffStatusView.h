#pragma once

#include "engine/scene/Component.h"

#include <cstddef>
#include <string>

namespace Engine::Scene {
class GameObject;
}
namespace Engine::Ui {
class CanvasGroup;
class Image;
}

namespace Orv::Ui {

// One buff icon on a health bar, with a bar that shows the buff's remaining time.
class BuffStatusView : public Engine::Scene::Component {
public:
    static constexpr std::size_t IconAddressRoom = 48;

    // Bar empty, the icon's sprite set, fully visible, the starting effect shown.
    void SetUp(const std::string& icon);
    // Remaining time over the time left when the icon was made: 1 down to 0.
    void SetProgress(float progress);
    // The ending effect shown and the icon hidden; the bar releases it BuffEndingFxDuration later.
    void PlayEndingParticle();
    float BuffEndingFxDuration() const { return _buffEndingFxDuration; }
    float Progress() const;
    // Room for a buff's sprite address ("Sprites/Buffs/..."), so that the first SetUp of an icon made ahead
    // of its first buff sets it without allocating.
    void MakeRoomForIcon();

    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

private:
    Engine::Ui::Image* _bar = nullptr;
    Engine::Ui::Image* _icon = nullptr;
    Engine::Ui::CanvasGroup* _canvasGroup = nullptr;
    Engine::Scene::GameObject* _buffStartingFx = nullptr;
    Engine::Scene::GameObject* _buffEndingFx = nullptr;
    float _buffEndingFxDuration = 0.85f;
};

} // namespace Orv::Ui
