#pragma once

namespace Orv::Ecs {

// The scene view of a cooldown; the interface implements it with its simple and timer views.
class ReloadingView {
public:
    virtual ~ReloadingView() = default;
    virtual void SetProgress(float total, float remain) = 0;
    virtual void SetReloadingActive(bool value) = 0;
};

} // namespace Orv::Ecs
