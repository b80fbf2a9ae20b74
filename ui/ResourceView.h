#pragma once

#include "core/config/NumberFormatData.h"
#include "core/profiles/IResourceView.h"

#include <memory>
#include <string>

namespace Engine::Ui {
class Image;
class Text;
}
namespace Orv::Core {
struct Sprite;
}

namespace Orv::Ui {

// One resource counter of the HUD: an icon and the amount in the game's compact number format ("1,5K"),
// after an optional pretext ("x").
class ResourceView final : public Orv::Core::IResourceView {
public:
    void SetValue(std::int32_t amount) override;
    void SetIcon(const std::shared_ptr<Orv::Core::Sprite>& sprite);
    void InitFormat(const Orv::Core::NumberFormatData& format) { _formatData = format; }
    void SetPretext(std::string pretext) { _pretext = std::move(pretext); }
    // The shown text (tests, screenshots).
    const std::string& Shown() const { return _shown; }

    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

private:
    Engine::Ui::Image* _icon = nullptr;
    Engine::Ui::Text* _value = nullptr;
    Orv::Core::NumberFormatData _formatData;
    std::string _pretext;
    std::string _shown;
};

} // namespace Orv::Ui
