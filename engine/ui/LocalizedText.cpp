/*
 * Ties a text component to the current localization. Enabling subscribes to language changes and
 * writes the translation once, disabling ends the subscription, and the setters for term and
 * arguments write again through Refresh.
 */
#include "engine/ui/LocalizedText.h"

#include "engine/scene/GameObject.h"
#include "engine/serialize/FieldVisitor.h"
#include "engine/ui/Text.h"

namespace Engine::Ui {

void LocalizedText::Fields(Serialize::FieldVisitor& visitor)
{
    visitor("Term", _term);
    visitor("Arguments", _arguments);
    visitor("FixRightToLeft", FixRightToLeft);
}

void LocalizedText::SetTerm(std::string term)
{
    _term = std::move(term);
    Refresh();
}

void LocalizedText::SetArguments(std::vector<std::string> arguments)
{
    _arguments = std::move(arguments);
    Refresh();
}

// Does nothing without a localization, a text or a term, so the text keeps what it showed before.
void LocalizedText::Refresh()
{
    Localization* localization = Localization::Current();
    Text* text = GetComponent<Text>();
    if (localization == nullptr || text == nullptr || _term.empty()) {
        return;
    }
    text->SetText(_arguments.empty() ? localization->Translate(_term, FixRightToLeft)
                                     : localization->Translate(_term, _arguments, FixRightToLeft));
}

void LocalizedText::OnEnable()
{
    if (Localization* localization = Localization::Current()) {
        _subscribed = localization;
        // The callback captures this, so OnDisable has to remove it before the component goes
        // away.
        _listener = localization->AddLanguageChangedListener([this] { Refresh(); });
    }
    // Catches up with a language change missed while disabled.
    Refresh();
}

void LocalizedText::OnDisable()
{
    // The localization may have gone first (a test tearing down); only a live current one is told.
    if (_subscribed != nullptr && _subscribed == Localization::Current()) {
        _subscribed->RemoveLanguageChangedListener(_listener);
    }
    _subscribed = nullptr;
}

} // namespace Engine::Ui
