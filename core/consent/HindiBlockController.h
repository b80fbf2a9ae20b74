#pragma once

#include "engine/scene/Component.h"

#include <string>

namespace Engine::Scene {
class GameObject;
}
namespace Engine::Ui {
class Text;
}

namespace Permisa {

// The Hindi dialog's company line: a short block for a name of fewer than 12 characters, a long one
// otherwise; the other block is hidden.
class HindiBlockController final : public Engine::Scene::Component {
public:
    static constexpr std::size_t LongNameFrom = 12;

    void SetCompanyName(const std::string& companyName);

    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

private:
    Engine::Scene::GameObject* _shortCompanyNameBlock = nullptr;
    Engine::Scene::GameObject* _longCompanyNameBlock = nullptr;
    Engine::Ui::Text* _shortCompanyNameTextView = nullptr;
    Engine::Ui::Text* _longCompanyNameTextView = nullptr;
};

} // namespace Permisa
