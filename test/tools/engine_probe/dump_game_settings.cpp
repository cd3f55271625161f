// The game settings after the start-up read game_settings.tbl and its modular tables.

#include "dump_game_settings.h"

#include "probe.h"

namespace {

probe::ProbeDump dump("game_settings", probe::dump_game_settings);

} // namespace
