/*
 * Packs a screen class, its opening data and its flags into a request entity. The templated forms
 * take the class from T::ClassName, so T needs that static member. The data pointer is moved into
 * the request, which holds it until it is served.
 */
#pragma once

#include "ecs/EcsExtensions.h"
#include "ui/ScreenComponents.h"

namespace Orv::Ui {

// The only road by which code inside a world opens UI: each call makes one request entity that the
// world's screen system serves in its next run.
class UiWorldExtensions {
public:
    template <typename T>
    static void ShowScreen(Engine::Ecs::World* world, std::shared_ptr<IScreenData> data, bool transparent)
    {
        // The flags are positional: the third value is the overlay flag, clear here, so the open
        // screens are told to close first.
        Orv::Ecs::EcsExtensions::CreateEntityWith(
            world, ShowScreenRequest{ScreenClass{T::ClassName}, std::move(data), false, transparent});
    }
    template <typename T>
    static void ShowOverlayScreen(Engine::Ecs::World* world, std::shared_ptr<IScreenData> data)
    {
        // With the overlay flag set, the open screens stay as they are.
        Orv::Ecs::EcsExtensions::CreateEntityWith(
            world, ShowScreenRequest{ScreenClass{T::ClassName}, std::move(data), true, false});
    }
    template <typename T>
    static void ShowPopup(Engine::Ecs::World* world, std::shared_ptr<IScreenData> data, bool ignoreQueue)
    {
        ShowPopup(world, ScreenClass{T::ClassName}, std::move(data), ignoreQueue);
    }
    // For callers that know the popup's class only at run time; ignoreQueue opens it even over
    // another popup.
    static void ShowPopup(Engine::Ecs::World* world, ScreenClass popupType, std::shared_ptr<IScreenData> data,
                          bool ignoreQueue)
    {
        Orv::Ecs::EcsExtensions::CreateEntityWith(world,
                                                  ShowPopupRequest{std::move(popupType), std::move(data), ignoreQueue});
    }
    static void ShowLoadingScreen(Engine::Ecs::World* world, std::shared_ptr<LoadingScreenData> data)
    {
        Orv::Ecs::EcsExtensions::CreateEntityWith(world, ShowLoadingScreenRequest{std::move(data)});
    }
};

} // namespace Orv::Ui
