#pragma once
// The editor's start-up and shutdown of the engine: the engine's initialisation steps in the
// editor's order, each announced to a progress callback.

#include <functional>
#include <string>

namespace hco {
namespace mivrel {

class Editor;

// The start-up steps; the values are what the progress callback receives.
enum class SubSystem {
	OS = 0,
	CommandLine = 1,
	Timer = 2,
	CFile = 3,
	ModTable = 4,
	Locale = 5,
	Sound = 6,
	Graphics = 7,
	Scripting = 8,
	Fonts = 9,
	Keyboard = 10,
	Mouse = 11,
	Particles = 12,
	Iff = 13,
	Objects = 14,
	Models = 15,
	ModelAnimations = 16,
	Species = 17,
	BriefingIcons = 18,
	HudCommOrders = 19,
	HudGaugePositions = 20,
	LightingProfiles = 21,
	AlphaColors = 22,
	GameSoundsStage1 = 23,
	GameSoundsStage2 = 24,
	Briefings = 25,
	AI = 26,
	AIProfiles = 27,
	Armor = 28,
	Weapons = 29,
	Medals = 30,
	Glowpoints = 31,
	Ships = 32,
	Asteroids = 33,
	Parser = 34,
	TechroomIntel = 35,
	Traitor = 36,
	Nebulas = 37,
	Stars = 38,
	Ssm = 39,
	EventMusic = 40,
	FictionViewer = 41,
	CommandBriefing = 42,
	Cutscenes = 43,
	Mainhalls = 44,
	Ranks = 45,
	Campaign = 46,
	NebulaLightning = 47,
	FFmpeg = 48,
	Sexp = 49,
	ScriptingInitHook = 50,
};

using InitializerCallback = std::function<void(const SubSystem&)>;

// Runs the engine's start-up. False when the command line asked the program to stop or the file
// system cannot be set up; steps already run stay in place.
bool initializeEngine(const std::string& cfilepath, int argc, char* argv[], Editor* editor,
	const InitializerCallback& listener);

void shutdownEngine();

} // namespace mivrel
} // namespace hco
