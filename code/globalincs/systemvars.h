#pragma once
// Process-wide facts about how the program runs (editor, stand-alone server or game), the graphics
// detail in force with its presets and user options, and the busy hook that long loading loops
// call so that the user interface keeps responding.

// Frames drawn so far; the frame loop raises it once per frame.
extern int Framecount;

// True while the program runs as the mission editor.
extern bool Mivrel_running;

// True while the program runs as the multiplayer stand-alone server.
extern bool Is_standalone;

// The graphics detail the renderers and effects scale their work by. Levels run from 0 (lowest)
// to MAX_DETAIL_VALUE; the field names are the keys the pilot file stores them under.
struct detail_levels {
	int setting = 3;           // the preset the record was copied from, or -1 once changed by hand
	int nebula_detail = 4;     // nebulae and volumetric fog
	int detail_distance = 4;   // model level-of-detail distance
	int hardware_textures = 4; // texture detail
	int num_small_debris = 4;  // impact effects
	int num_particles = 4;
	int num_stars = 4;
	int shield_effects = 4;    // shield hit effects
	int lighting = 4;
	bool targetview_model = true; // the target's model in the HUD's target box
	bool planets_suns = true;     // the background's planets and suns
	bool weapon_extras = true;    // the extra effect objects of new weapons
};

constexpr int MAX_DETAIL_VALUE = 4;
constexpr int NUM_DEFAULT_DETAIL_LEVELS = 4;

extern detail_levels Detail;
// The built-in presets 0 (lowest) to 3; the option table may change their levels.
extern detail_levels Detail_defaults[NUM_DEFAULT_DETAIL_LEVELS];

// -1 sets only Detail.setting (levels changed by hand); 0 to 3 copy that preset into Detail.
void detail_level_set(int preset);
// Sets one of the eight levels of a preset; field 0 to 7 in the order of the record.
void detail_level_set_value(int preset, int field, int value);
// Detail and the presets as at program start.
void detail_levels_reset();
// The option table's levels of one field for the presets, "(lowest ... highest)", read at the
// parse cursor; a level outside 0..MAX_DETAIL_VALUE is a table warning and leaves that preset's
// level as it was.
void detail_parse_preset_levels(int detail_levels::*field);

// Switches for speed testing, one bit each; all set at start.
constexpr int DETAIL_FLAG_STARS = 1 << 0;
constexpr int DETAIL_FLAG_NEBULAS = 1 << 1;
constexpr int DETAIL_FLAG_MOTION = 1 << 2;   // motion debris
constexpr int DETAIL_FLAG_PLANETS = 1 << 3;
constexpr int DETAIL_FLAG_MODELS = 1 << 4;   // models, not blobs
constexpr int DETAIL_FLAG_LASERS = 1 << 5;   // lasers, not pixels
constexpr int DETAIL_FLAG_CLEAR = 1 << 6;    // clear the background after each frame
constexpr int DETAIL_FLAG_HUD = 1 << 7;
constexpr int DETAIL_FLAG_FIREBALLS = 1 << 8;
constexpr int DETAIL_FLAG_COLLISION = 1 << 9;
extern int Game_detail_flags;
// A bias of the detail level: 0 normal, negative lower, positive higher.
extern int Game_detail_level;

// Called by long loops with a text saying what they do (or null). Calls the installed callback
// with the number of calls so far, at most once per 100 ms of UI time, and also after more than
// 155 calls when the callback was installed with a positive step.
void game_busy(const char* text = nullptr);
// Installs the busy callback (null: none), calls it once with 0 and returns 0.
int game_busy_callback(void (*callback)(int count), int step);
