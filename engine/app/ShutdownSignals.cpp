#include "engine/app/ShutdownSignals.h"

#include <csignal>

namespace Engine::App {

namespace {

volatile std::sig_atomic_t received = 0;
bool installed = false;
struct sigaction previousInt {};
struct sigaction previousTerm {};

void OnSignal(int number)
{
    received = number;
}

} // namespace

void ShutdownSignals::Install()
{
    received = 0;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // One shot: the handler goes back to the default once it ran, so a second signal ends the process.
    // Installed again every time, since an earlier signal may have reset it; the handlers from before
    // the first install are the ones Uninstall restores.
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, installed ? nullptr : &previousInt);
    sigaction(SIGTERM, &action, installed ? nullptr : &previousTerm);
    installed = true;
}

void ShutdownSignals::Uninstall()
{
    if (!installed) {
        return;
    }
    sigaction(SIGINT, &previousInt, nullptr);
    sigaction(SIGTERM, &previousTerm, nullptr);
    installed = false;
    received = 0;
}

bool ShutdownSignals::Requested()
{
    return received != 0;
}

int ShutdownSignals::Signal()
{
    return static_cast<int>(received);
}

} // namespace Engine::App
