/*
 * Defines the player library's shared log, which puts "Qelo Player: " before each line.
 */
#include "player_log.h"

namespace qelo::player {

log::LibraryLog gLog("Qelo Player: ");

}  // namespace qelo::player
