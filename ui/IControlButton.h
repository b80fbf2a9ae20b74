#pragma once

namespace Orv::Ui {

// A control whose input can be switched off (an ability button without charges ignores presses).
class IControlButton {
public:
    virtual ~IControlButton() = default;
    virtual void SetEnable(bool enable) = 0;
    virtual bool Enable() const = 0;
};

} // namespace Orv::Ui
