#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/Localization.h"

#include <string>
#include <vector>

namespace Engine::Ui {

// Keeps the Text on its object showing a term in the current language: set when it is enabled, when
// the term or its arguments change, and whenever the language changes.
class LocalizedText : public Scene::Component {
public:
    bool FixRightToLeft = true;

    const std::string& Term() const { return _term; }
    void SetTerm(std::string term);
    const std::vector<std::string>& Arguments() const { return _arguments; }
    void SetArguments(std::vector<std::string> arguments);
    // Writes the translation into the text now.
    void Refresh();

    void Fields(Serialize::FieldVisitor& visitor) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::string _term;
    std::vector<std::string> _arguments;
    Localization* _subscribed = nullptr;
    Localization::ListenerId _listener = 0;
};

} // namespace Engine::Ui
