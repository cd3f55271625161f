#include "EngineInitialization.h"

#include "asteroid/asteroid.h"
#include "cfile/cfile.h"
#include "cmdline/cmdline.h"
#include "decals/decals.h"
#include "fireball/fireballs.h"
#include "globalincs/alphacolors.h"
#include "globalincs/version.h"
#include "graphics/2d.h"
#include "graphics/software/font.h"
#include "iff_defs/iff_defs.h"
#include "io/cursor.h"
#include "io/key.h"
#include "io/mouse.h"
#include "io/timer.h"
#include "localization/fhash.h"
#include "localization/localize.h"
#include "math/curve.h"
#include "model/animation/modelanimation.h"
#include "model/model.h"
#include "model/modelrender.h"
#include "mod_table/mod_table.h"
#include "object/object.h"
#include "osapi/osapi.h"
#include "osapi/outwnd.h"
#include "prop/prop.h"
#include "particle/ParticleManager.h"
#include "scripting/global_hooks.h"
#include "scripting/scripting.h"
#include "ship/armor.h"
#include "ship/ship.h"
#include "species_defs/species_defs.h"

#include <clocale>

namespace hco {
namespace mivrel {

bool initializeEngine(const std::string& cfilepath, int argc, char* argv[], Editor* /*editor*/,
	const InitializerCallback& listener)
{
	setlocale(LC_ALL, "C");

	listener(SubSystem::OS);
	os_platform_init();

	listener(SubSystem::Timer);
	timer_init();

	listener(SubSystem::CommandLine);
	cmdline_parse(argc, argv);
	if (!cmdline_apply()) {
		return false;
	}

	const game_version version = version_current();
	outwnd_log("qtMivrel Open version: %i.%i.%i.%i\n", version.major, version.minor, version.build, version.revision);
	cmdline_log_passed_options();

	// The file system takes the program's path; its folder, the working directory, is the game folder.
	const std::string exe_path = cfilepath + "\\qtmivrel.exe";
	listener(SubSystem::CFile);
	if (cfile_init(exe_path.c_str()) != 0) {
		return false;
	}

	listener(SubSystem::ModTable);
	mod_table_init();

	listener(SubSystem::Locale);
	lcl_initialize();
	Xstr_inited = true;
	outwnd_load_filter();

	// The editor's own graphics operations come with its OpenGL renderer; until then the stub
	// renderer stands in and needs none.
	listener(SubSystem::Graphics);
	if (!gr_init(std::unique_ptr<os::GraphicsOperations>())) {
		return false;
	}
	listener(SubSystem::Fonts);
	font::init();

	// The editor has no SDL main window, so no key or mouse event reaches these; it takes its
	// input through its own widgets.
	listener(SubSystem::Keyboard);
	key_init();

	listener(SubSystem::Mouse);
	mouse_init();

	// Virtual models are declared before any table names a model.
	listener(SubSystem::Models);
	model_init();
	virtual_brms_init();

	listener(SubSystem::Particles);
	curves_init();
	particle::particle_init();

	listener(SubSystem::Iff);
	iff_initialize();

	listener(SubSystem::ModelAnimations);
	animation::loadAnimationTables();

	listener(SubSystem::Species);
	species_init();

	listener(SubSystem::AlphaColors);
	alpha_colors_init();
	fireball_init();
	// The weapons table names decal definitions, so they are read before it.
	decals::init();

	// The object table follows the S-expression step of the game's order (not built yet).
	listener(SubSystem::Objects);
	obj_init();

	// The weapon and ship tables name armour and damage types.
	listener(SubSystem::Armor);
	armor_init();

	listener(SubSystem::Glowpoints);
	glowpoint_init();

	// The ship types come first of the ship tables; the class tables join them here once they land.
	// Props follow them.
	listener(SubSystem::Ships);
	ship_types_init();
	prop_init();

	listener(SubSystem::Asteroids);
	asteroid_init();

	// Scripting starts late, once the tables its scripts may ask about are read.
	listener(SubSystem::Scripting);
	if (Enable_editor_scripting) {
		script_init();
	}

	listener(SubSystem::ScriptingInitHook);
	Script_system.runInitScripts();
	Hooks_enabled = true;
	if (OnGameInit->isActive()) {
		OnGameInit->run();
	}
	if (OnSplashScreen->isActive()) {
		OnSplashScreen->run();
	}
	if (OnSplashEnd->isActive()) {
		OnSplashEnd->run();
	}

	// The editor writes texts back with the ids they were read with.
	fhash_reset();
	fhash_activate();

	return true;
}

void shutdownEngine()
{
	// The Lua state goes first: collecting its values may still close files and release handles.
	Script_system.clear();
	Hooks_enabled = false;
	mouse_close();
	key_close();
	// Live particles and sources hold bitmap handles: they go before the bitmap manager.
	particle::ParticleManager::shutdown();
	// Live props hold model instances and their classes hold model ids: both go with the models.
	props_level_close();
	prop_tables_reset();
	// Models hold bitmaps and renderer buffers: they go before the bitmap manager.
	model_free_all();
	// Decal definitions release their bitmaps, so they go before the bitmap manager.
	decals::reset();
	// Cursors hold bitmaps: they go before the graphics shutdown frees the bitmap manager.
	cursor_manager_shutdown();
	gr_close();
	// Settings store, debug log, viewports, space mouse, HID layer and SDL, in that order.
	os_platform_shutdown();
	// The log is closed already; this only resets its state.
	outwnd_close_log();
}

} // namespace mivrel
} // namespace hco
