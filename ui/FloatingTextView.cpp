/*
 * Moves a finished string into the floating text's label, and does nothing when the label is gone.
 */
#include "ui/FloatingTextView.h"

#include "engine/serialize/FieldVisitor.h"

namespace Orv::Ui {

void FloatingTextView::SetValue(std::string value)
{
    if (auto* text = _text.Get()) {
        text->SetText(std::move(value));
    }
}

void FloatingTextView::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    RectUiView::Fields(visitor);
    visitor("_text", _text);
}

} // namespace Orv::Ui
