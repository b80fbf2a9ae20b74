#pragma once

namespace Engine::Core {

// The slots of one frame, in the order they run. FixedUpdate and PhysicsStep repeat once per fixed
// step the scaled time owes; every other phase runs once per frame.
enum class FramePhase {
    Input,        // poll the platform, update the raw pointer state
    UiEvents,     // hit-test the pointer and send UI events
    FixedUpdate,  // FixedUpdate callbacks (battle's fixed group)
    PhysicsStep,  // sync colliders, integrate bodies, deliver triggers
    Update,       // Update callbacks of active components, in scene order
    AsyncPump,    // resume coroutines that yielded in an earlier frame, due waits, completed operations
    Animators,    // animators advance and deliver clip events
    Navigation,   // navigation agents move
    Tweens,       // scaled, then unscaled tweens
    Particles,    // particles simulate, particle-trigger callbacks
    CameraBrain,  // the brain picks, blends and places the output camera
    LateUpdate,   // LateUpdate callbacks
    Render,       // draw (nothing headless)
    EndOfFrame,   // destroyed objects removed, an activated scene load swaps in
    Count
};

} // namespace Engine::Core
