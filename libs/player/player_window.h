// The instance's window thread: it makes the player window ("Play Class"),
// lays it over the host window as a child, sets the renderer up, and runs the
// window's messages until the window is destroyed.
#pragma once

namespace qelo::player {

struct PlayerInstance;

// Starts the window thread and waits until the window exists or could not
// be made. When the thread could not start ("Failed to create playing
// thread....") or made no window ("failed to create sdl window...", and the
// thread has ended), the instance has no window.
void StartPlayerWindow(PlayerInstance& instance);
// Destroys the window (on its own thread) and joins the thread.
void StopPlayerWindow(PlayerInstance& instance);

}  // namespace qelo::player
