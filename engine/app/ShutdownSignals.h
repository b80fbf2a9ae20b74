#pragma once

namespace Engine::App {

// SIGINT and SIGTERM as a polite request to quit: a headless run stops at the next frame and shuts down the
// way a closed window does (quit listeners, preferences saved, exit code 0). A second signal while the
// first is still pending ends the process the default way, so a stuck run can still be stopped. The
// window backend needs none of this: SDL turns both signals into its own quit event.
class ShutdownSignals {
public:
    // Installs the handlers (idempotent) and clears any request left from before.
    static void Install();
    // Puts the previous handlers back.
    static void Uninstall();
    // True once a signal arrived since Install.
    static bool Requested();
    // The number of the signal that arrived (0: none).
    static int Signal();
};

} // namespace Engine::App
