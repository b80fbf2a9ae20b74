#pragma once

#include <cstdint>
#include <memory>

namespace Engine::Scene {

// Shared by everything that lives in the scene graph (objects and their components): an identity and a
// liveness token that weak references read after the object itself has gone.
class Object {
public:
    struct Life {
        bool Alive = true;
    };

    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::int64_t InstanceId() const { return _instanceId; }
    // False once the end-of-frame removal (or an immediate destroy) has taken the object away.
    // A copy of the token's flag kept here: the frame walks ask every component, and the token is elsewhere.
    [[nodiscard]] bool IsAlive() const { return _alive; }
    const std::shared_ptr<Life>& LifeToken() const { return _life; }

protected:
    void MarkDead()
    {
        _alive = false;
        _life->Alive = false;
    }

private:
    friend class SceneManager;
    std::shared_ptr<Life> _life;
    std::int64_t _instanceId;
    bool _alive = true;
};

} // namespace Engine::Scene
