/*
 * Supplies the asset tests with a component and a record whose Fields methods tie JSON names to
 * members, plus their registration and the fixture folder. RegisterTestTypes has to run before
 * assets using these types are loaded.
 */
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"
#include "engine/serialize/FieldVisitor.h"
#include "engine/serialize/TypeRegistry.h"

#include <string>

namespace AssetTest {

class TestCrate : public Engine::Scene::Component {
public:
    int Weight = 0;
    Engine::Scene::Transform* Lid = nullptr;
    Engine::Serialize::AssetAddress Icon;
    void Fields(Engine::Serialize::FieldVisitor& v) override
    {
        v("Weight", Weight);
        v("Lid", Lid);
        v("Icon", Icon);
    }
};

struct TestWave {
    int Count = 0;
    std::string Enemy;
    void Fields(Engine::Serialize::FieldVisitor& v)
    {
        v("Count", Count);
        v("Enemy", Enemy);
    }
};

inline void RegisterTestTypes()
{
    Engine::Serialize::TypeRegistry::RegisterComponent<TestCrate>("TestCrate");
    Engine::Serialize::TypeRegistry::RegisterRecord<TestWave>("TestWave");
}

inline const char* FixtureRoot()
{
    // The literals are joined at compile time, so ORV_SOURCE_DIR must itself be a string literal.
    return ORV_SOURCE_DIR "/tests/data/scene/assets";
}

} // namespace AssetTest
