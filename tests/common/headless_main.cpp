// The main of every suite. The window system runs headless whatever the
// environment says: windows live in memory, so the GUI suites pass the same
// on a desktop, under CI and run by hand. SDL takes its dummy drivers
// unless the environment names others. All of it is set before any test
// can start the window system.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
  setenv("QELO_HEADLESS", "1", 1);
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
