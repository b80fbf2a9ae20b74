#pragma once

#include "core/services/AnalyticsParams.h"

#include <memory>
#include <string>

namespace Orv::Core {
struct SharedData;
class GlobalConfigStorage;
}

namespace Orv::Ui {

using Orv::Core::AnalyticsParams::GameScreenShowReason;
using Orv::Core::AnalyticsParams::GameScreenType;

// The data a screen or popup opens with; the opener makes it and the shown screen keeps it.
class IScreenData {
public:
    virtual ~IScreenData() = default;
    virtual GameScreenShowReason ShowReason() const = 0;
    virtual GameScreenType ScreenType() const = 0;
};

// The usual record: both analytics values settable, none by default.
class ScreenDataBase : public IScreenData {
public:
    GameScreenShowReason ShowReason() const override { return Reason; }
    GameScreenType ScreenType() const override { return Type; }

    GameScreenShowReason Reason = GameScreenShowReason::none;
    GameScreenType Type = GameScreenType::none;
};

class NullScreenData final : public ScreenDataBase {};

class CommonScreenData final : public ScreenDataBase {
public:
    Orv::Core::SharedData* SharedData = nullptr;
};

class BattleScreenData final : public ScreenDataBase {
public:
    Orv::Core::SharedData* SharedData = nullptr;
};

class LobbyScreenData final : public ScreenDataBase {
public:
    Orv::Core::SharedData* SharedData = nullptr;
};

class LoadingScreenData final : public ScreenDataBase {
public:
    bool ShowStartScreen = false;
    // The scene's address.
    std::string SceneReference;
};

class InfoPopupData final : public ScreenDataBase {
public:
    Orv::Core::SharedData* SharedData = nullptr;
    // The icon's sprite address; empty keeps the template's picture.
    std::string Sprite;
    bool IsSpriteOutline = false;
    std::string LabelKey;
    std::string DescriptionKey;
};

} // namespace Orv::Ui
