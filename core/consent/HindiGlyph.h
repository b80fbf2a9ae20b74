#pragma once

#include "engine/scene/Component.h"

namespace Permisa {

// Converts its text element's Devanagari content to the legacy Hindi font's glyphs when it starts.
class HindiGlyph final : public Engine::Scene::Component {
public:
    void ConvertText();

protected:
    void Start() override { ConvertText(); }
};

} // namespace Permisa
