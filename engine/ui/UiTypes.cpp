/*
 * Fills the type registry with the UI's enums and then its components, under string names. An enum
 * is entered as a table of name and value pairs; a component is entered by type, with the methods
 * to expose chained onto its registration. The strings are the contract with the templates, so
 * changing one breaks the data that uses it even though the code still compiles.
 */
#include "engine/ui/UiTypes.h"

#include "engine/serialize/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LocalizedText.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiAnimator.h"

namespace Engine::Ui {

// Uses static registry calls alone, so no canvas or widget has to exist yet. It has to run before
// a template that names one of these types is read.
void RegisterUiTypes()
{
    using Serialize::TypeRegistry;
    // Values are tied to strings, not to their numbers, so reordering the enumerators leaves
    // templates valid. "WorldSpace" maps to CanvasRenderMode::WorldSpace wherever that stands in
    // the enum. A new enumerator needs its own pair here before a template can use it.
    TypeRegistry::RegisterEnum<CanvasRenderMode>("CanvasRenderMode", {{"ScreenSpaceOverlay", CanvasRenderMode::ScreenSpaceOverlay},
                                                                     {"ScreenSpaceCamera", CanvasRenderMode::ScreenSpaceCamera},
                                                                     {"WorldSpace", CanvasRenderMode::WorldSpace}});
    TypeRegistry::RegisterEnum<ImageType>("ImageType", {{"Simple", ImageType::Simple},
                                                       {"Sliced", ImageType::Sliced},
                                                       {"Tiled", ImageType::Tiled},
                                                       {"Filled", ImageType::Filled}});
    TypeRegistry::RegisterEnum<FillMethod>("FillMethod", {{"Horizontal", FillMethod::Horizontal},
                                                         {"Vertical", FillMethod::Vertical},
                                                         {"Radial90", FillMethod::Radial90},
                                                         {"Radial180", FillMethod::Radial180},
                                                         {"Radial360", FillMethod::Radial360}});
    // Nine pairs, three rows by three columns, with the vertical part first: the middle of the
    // right edge is "MiddleRight".
    TypeRegistry::RegisterEnum<TextAlignment>("TextAlignment", {{"UpperLeft", TextAlignment::UpperLeft},
                                                               {"UpperCenter", TextAlignment::UpperCenter},
                                                               {"UpperRight", TextAlignment::UpperRight},
                                                               {"MiddleLeft", TextAlignment::MiddleLeft},
                                                               {"MiddleCenter", TextAlignment::MiddleCenter},
                                                               {"MiddleRight", TextAlignment::MiddleRight},
                                                               {"LowerLeft", TextAlignment::LowerLeft},
                                                               {"LowerCenter", TextAlignment::LowerCenter},
                                                               {"LowerRight", TextAlignment::LowerRight}});
    TypeRegistry::RegisterEnum<TextOverflow>("TextOverflow", {{"Overflow", TextOverflow::Overflow},
                                                             {"Truncate", TextOverflow::Truncate},
                                                             {"Ellipsis", TextOverflow::Ellipsis}});
    // A nested enum gets a flat name, so templates say "SliderDirection" and not "Direction" or
    // "Slider::Direction".
    TypeRegistry::RegisterEnum<Slider::Direction>("SliderDirection", {{"LeftToRight", Slider::Direction::LeftToRight},
                                                                     {"RightToLeft", Slider::Direction::RightToLeft},
                                                                     {"BottomToTop", Slider::Direction::BottomToTop},
                                                                     {"TopToBottom", Slider::Direction::TopToBottom}});
    // The registered name leaves out the "Field" of the owning class, so it cannot be worked out
    // from the C++ type.
    TypeRegistry::RegisterEnum<InputField::ContentType>("InputContentType", {{"Standard", InputField::ContentType::Standard},
                                                                            {"IntegerNumber", InputField::ContentType::IntegerNumber}});

    // From here on come the components, whose registered names equal their class names. One
    // without a chained Method call exposes no method through this table.
    TypeRegistry::RegisterComponent<Canvas>("Canvas");
    TypeRegistry::RegisterComponent<CanvasGroup>("CanvasGroup");
    TypeRegistry::RegisterComponent<GraphicRaycaster>("GraphicRaycaster");
    TypeRegistry::RegisterComponent<Image>("Image");
    // The string and the member pointer are paired by hand: renaming the member stops the build
    // here, while changing the string compiles and strands templates that use the old one. Adding
    // an overload of SetText may make this address ambiguous.
    TypeRegistry::RegisterComponent<Text>("Text").Method("SetText", &Text::SetText);
    TypeRegistry::RegisterComponent<Outline>("Outline");
    TypeRegistry::RegisterComponent<RectMask>("RectMask");
    TypeRegistry::RegisterComponent<Button>("Button").Method("Press", &Button::Press);
    TypeRegistry::RegisterComponent<Toggle>("Toggle");
    // Methods are chained on their own component's registration, which lets Slider and Dropdown
    // both offer a "SetValue".
    TypeRegistry::RegisterComponent<Slider>("Slider").Method("SetValue", &Slider::SetValue);
    TypeRegistry::RegisterComponent<Dropdown>("Dropdown")
        .Method("SetValue", &Dropdown::SetValue)
        .Method("Show", &Dropdown::Show)
        .Method("Hide", &Dropdown::Hide);
    TypeRegistry::RegisterComponent<InputField>("InputField")
        .Method("SetText", &InputField::SetText)
        .Method("ActivateInputField", &InputField::ActivateInputField);
    TypeRegistry::RegisterComponent<ScrollRect>("ScrollRect")
        .Method("SetVerticalNormalizedPosition", &ScrollRect::SetVerticalNormalizedPosition)
        .Method("SetHorizontalNormalizedPosition", &ScrollRect::SetHorizontalNormalizedPosition);
    // The layout axis is chosen by component name, as the two directions are separate types and
    // not one type with a setting.
    TypeRegistry::RegisterComponent<HorizontalLayoutGroup>("HorizontalLayoutGroup");
    TypeRegistry::RegisterComponent<VerticalLayoutGroup>("VerticalLayoutGroup");
    TypeRegistry::RegisterComponent<LocalizedText>("LocalizedText").Method("SetTerm", &LocalizedText::SetTerm);
    TypeRegistry::RegisterComponent<RecordingUiAnimator>("RecordingUiAnimator");
}

} // namespace Engine::Ui
