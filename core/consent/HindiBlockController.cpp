/*
 * Shows a company name in one of two alternative blocks, chosen by the length of the name in code
 * points.
 */
#include "core/consent/HindiBlockController.h"

#include "engine/scene/GameObject.h"
#include "engine/serialize/FieldVisitor.h"
#include "engine/ui/Text.h"

namespace Permisa {

namespace {
// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx). Three Devanagari letters take
// 9 bytes but count as 3; a vowel sign counts as a code point of its own.
std::size_t CodePointCount(const std::string& text)
{
    std::size_t count = 0;
    for (const unsigned char byte : text) {
        count += (byte & 0xC0) != 0x80 ? 1 : 0;
    }
    return count;
}
} // namespace

void HindiBlockController::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor("ShortCompanyNameBlock", _shortCompanyNameBlock);
    visitor("LongCompanyNameBlock", _longCompanyNameBlock);
    visitor("ShortCompanyNameTextView", _shortCompanyNameTextView);
    visitor("LongCompanyNameTextView", _longCompanyNameTextView);
}

// A name of 11 code points, or an empty one, goes to the short block, and 12 already selects the
// long one. The hidden view keeps its previous text.
void HindiBlockController::SetCompanyName(const std::string& companyName)
{
    const bool isLong = CodePointCount(companyName) >= LongNameFrom;
    if (_shortCompanyNameBlock != nullptr) {
        _shortCompanyNameBlock->SetActive(!isLong);
    }
    if (_longCompanyNameBlock != nullptr) {
        _longCompanyNameBlock->SetActive(isLong);
    }
    if (auto* text = isLong ? _longCompanyNameTextView : _shortCompanyNameTextView) {
        text->SetText(companyName);
    }
}

} // namespace Permisa
