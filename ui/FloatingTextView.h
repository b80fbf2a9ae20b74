#pragma once

#include "engine/scene/WeakRef.h"
#include "engine/ui/Text.h"
#include "ui/RectUiView.h"

#include <string>

namespace Orv::Ui {

// The widget of one floating damage number.
class FloatingTextView : public RectUiView {
public:
    Engine::Ui::Text* TextElement() const { return _text.Get(); }
    void SetValue(std::string value);

    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

private:
    Engine::Scene::WeakRef<Engine::Ui::Text> _text;
};

} // namespace Orv::Ui
