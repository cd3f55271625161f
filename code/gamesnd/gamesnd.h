#pragma once
// The game sounds named by the sound tables, addressed by checked handles. So far the record with
// its name, the (still empty) sound list, the look-ups and the reader of a sound named in another
// table; the sound tables fill the list.

#include "globalincs/types.h"

// A handle of a game sound: an index into Snds, -1 for none.
class gamesnd_id {
  public:
	constexpr gamesnd_id() = default;
	constexpr explicit gamesnd_id(int value) : m_value(value) {}

	constexpr int value() const { return m_value; }
	constexpr bool isValid() const { return m_value >= 0; }
	constexpr bool operator==(const gamesnd_id& other) const { return m_value == other.m_value; }
	constexpr bool operator!=(const gamesnd_id& other) const { return m_value != other.m_value; }

  private:
	int m_value = -1;
};

struct game_snd {
	// The name tables and scripts refer to it by; empty for a sound no table filled yet.
	ZRK_string name;
};

extern ZRK_vector<game_snd> Snds;

// Index of the first sound with that name (any case), or an invalid handle; an empty name finds
// nothing.
gamesnd_id gamesnd_get_by_name(const char* name);

// The sound of a valid handle; null (reported) for the invalid handle or one past the list.
game_snd* gamesnd_get_game_sound(gamesnd_id handle);

// When the key stands at the parse cursor: reads a sound name (the rest of the line) and stores its
// handle, the invalid one with a table warning when no sound has that name (no warning for "-1").
// Returns whether the key was there; without it the handle is left alone.
bool gamesnd_parse_game_sound(const char* tag, gamesnd_id* idx_dest);

// Interface sounds ("failure" 10, "user select" 18 ...) and game sounds by number. Their tables and
// the 2D playback come with the sound layer; until then these play nothing.
void gamesnd_play_iface(int number);
void gamesnd_play_game(int number);
