/*
 * Numbers objects from 1 and flags their shared life token on destruction.
 */
#include "engine/scene/Object.h"

namespace Engine::Scene {

namespace {
std::int64_t g_nextInstanceId = 1;
}

Object::Object() : _life(std::make_shared<Life>()), _instanceId(g_nextInstanceId++) {}

Object::~Object()
{
    MarkDead();
}

} // namespace Engine::Scene
