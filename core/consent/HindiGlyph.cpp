/*
 * Passes the text of its own object through UnicodeToKruti, once per call; without a text element
 * it does nothing.
 */
#include "core/consent/HindiGlyph.h"

#include "core/consent/UnicodeToKruti.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"

namespace Permisa {

void HindiGlyph::ConvertText()
{
    if (auto* text = GetComponent<Engine::Ui::Text>()) {
        text->SetText(UnicodeToKruti::Convert(text->GetText()));
    }
}

} // namespace Permisa
