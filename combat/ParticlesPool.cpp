/*
 * Lends out copies of one particle template and takes them back when they stop. Take records each
 * instance in _out, and Return accepts only what is recorded there. The ReturnToPool on each copy
 * calls Return from the stop callback, reaching the pool through a shared cell that the destructor
 * sets to null.
 */
#include "combat/ParticlesPool.h"

#include "combat/ReturnToPool.h"
#include "engine/core/Log.h"
#include "engine/serialize/Instantiate.h"

#include <algorithm>

namespace Orv::Combat {

using Engine::Anim::ParticleSystem;

void ReturnToPool::Bind(ParticleSystem& system, std::weak_ptr<ParticlesPool*> pool)
{
    _system.Reset(&system);
    _pool = std::move(pool);
    // Requests the stop callback that leads to OnParticleSystemStopped; without it a finished
    // effect would not come back by itself.
    system.StopAction = Engine::Anim::ParticleStopAction::Callback;
}

void ReturnToPool::OnParticleSystemStopped()
{
    const auto pool = _pool.lock();
    // Both tests are needed: the cell can be gone, or still exist with a null pointer while the
    // pool is being destroyed.
    if (pool && *pool != nullptr && _system) {
        (*pool)->Return(*_system);
    }
}

// The name is read from the parameter before it is moved from, so _poolName has to be declared
// ahead of _template.
ParticlesPool::ParticlesPool(std::shared_ptr<ParticleSystem> particleTemplate, int prespawnAmount, int maxPoolSize)
    : _poolName(particleTemplate->GetGameObject().Name()), _template(std::move(particleTemplate)),
      _maxAmount(maxPoolSize), _self(std::make_shared<ParticlesPool*>(this))
{
    _poolTransform.Reset(&Engine::Scene::GameObject::Create("ParticlesPool_" + _poolName).GetTransform());
    _pool = std::make_unique<Engine::Scene::ObjectPool<Ref>>(
        [this]() -> Ref {
            ParticleSystem& copy = Engine::Serialize::Instantiate(*_template, _poolTransform.Get());
            copy.GetGameObject().AddComponent<ReturnToPool>().Bind(copy, _self);
            return Ref(copy);
        },
        [this](const Ref& instance) {
            if (instance.Get() == nullptr) {
                Engine::Core::Log::Error("OnTakeFromPool/system null for pool:{0}", _poolName);
                return;
            }
            instance->GetGameObject().SetActive(true);
        },
        [this](const Ref& instance) {
            if (ParticleSystem* system = instance.Get()) {
                system->GetGameObject().SetActive(false);
                // Spawn may have hung the instance on a caller's transform, so it is brought back
                // under the pool's own.
                system->GetTransform().SetParent(_poolTransform.Get(), true);
            }
        },
        [](const Ref& instance) {
            if (ParticleSystem* system = instance.Get()) {
                Engine::Scene::GameObject::Destroy(system->GetGameObject());
            }
        },
        static_cast<std::size_t>(std::max(prespawnAmount, 0)), std::max(maxPoolSize, 1));
    Prewarm(prespawnAmount);
}

ParticlesPool::~ParticlesPool()
{
    *_self = nullptr;
}

void ParticlesPool::Prewarm(int prewarmAmount)
{
    _prewarmed.clear();
    for (int i = 0; i < prewarmAmount; ++i) {
        // All are taken before any is returned. Returning each at once would let the pool hand out
        // the same instance again, and a prewarm of 3 could leave a single copy.
        if (ParticleSystem* system = Take({1000.0f, 1000.0f, 1000.0f}, glm::quat{1.0f, 0.0f, 0.0f, 0.0f})) {
            _prewarmed.push_back(system);
        }
    }
    for (ParticleSystem* system : _prewarmed) {
        Return(*system);
    }
    _prewarmed.clear();
}

int ParticlesPool::CountOut()
{
    // Instances destroyed while out are dropped first, so they do not use up the limit: with two
    // out and one destroyed, the count is 1.
    std::erase_if(_out, [](const Ref& instance) { return instance.Get() == nullptr; });
    return static_cast<int>(_out.size());
}

ParticleSystem* ParticlesPool::Take(const glm::vec3& position, const glm::quat& rotation)
{
    Ref instance = _pool->Get();
    // A kept instance destroyed behind the pool's back is dropped; the next one (or a new one) serves.
    while (instance.Get() == nullptr) {
        instance = _pool->Get();
    }
    ParticleSystem* system = instance.Get();
    system->GetTransform().SetPositionAndRotation(position, rotation);
    system->Play();
    _out.push_back(instance);
    return system;
}

void ParticlesPool::Return(ParticleSystem& system)
{
    const auto out = std::find(_out.begin(), _out.end(), Ref(&system));
    // A second return of the same instance ends here, so it cannot enter the pool twice.
    if (out == _out.end()) {
        return;
    }
    // Erased before the release, so a stop callback raised while the instance is switched off
    // finds no record.
    _out.erase(out);
    _pool->Release(Ref(&system));
}

// Applies no limit and does not return null, unlike the overload with a parent.
ParticleSystem* ParticlesPool::Spawn(const glm::vec3& position, const glm::quat& rotation)
{
    return Take(position, rotation);
}

ParticleSystem* ParticlesPool::Spawn(Engine::Scene::Transform* parent, const glm::vec3& position,
                                     const glm::quat& rotation)
{
    // With _maxAmount at 5 the sixth simultaneous effect is refused, so callers must expect null;
    // at 0 every call is refused.
    if (CountOut() >= _maxAmount) {
        return nullptr;
    }
    ParticleSystem* system = Take(position, rotation);
    if (parent != nullptr) {
        system->GetTransform().SetParent(parent, true);
    }
    return system;
}

} // namespace Orv::Combat
