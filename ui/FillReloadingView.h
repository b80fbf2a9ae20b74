#pragma once

#include "ecs/shared/ReloadingView.h"
#include "engine/scene/WeakRef.h"
#include "engine/ui/Image.h"

namespace Orv::Ui {

// A reload display: a filled image showing the part of the reload still to run, shown while reloading.
class FillReloadingView : public Orv::Ecs::ReloadingView {
public:
    void SetProgress(float total, float remain) override;
    void SetReloadingActive(bool value) override;
    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

    Engine::Scene::WeakRef<Engine::Ui::Image> _fill;
};

} // namespace Orv::Ui
