#include "scripting/hook_catalogue.h"

// The global hooks are declared in this one file ("On Frame" stays with the graphics layer): hooks
// without a fixed id take the next id as they are constructed, and only within one translation unit
// is the order of construction the order of the declarations.

using scripting::Hook;
using scripting::HookDeprecation;
using scripting::HookDeprecationLevel;
using scripting::OverridableHook;
namespace hooks = scripting::hooks;

// -------------------------------------------------------------------------------------------------
// Game flow, interface, input and ship events

// "$GameInit:" in the global hook section of a scripting table addresses this hook by its id.
const std::shared_ptr<Hook<void>> OnGameInit = Hook<void>::create("On Game Init",
	"Executed at the start of the engine after all game data has been loaded.", {}, std::nullopt, 3);

// To be run by engine initialisation, right after "On Splash Screen".
const std::shared_ptr<Hook<void>> OnSplashEnd =
	Hook<void>::create("On Splash End", "Executed just after the splash screen fades out.", {});

// No module runs this hook: scripts may attach to it, but their actions never run.
const std::shared_ptr<OverridableHook<void>> OnIntroAboutToPlay =
	OverridableHook<void>::create("On Intro About To Play", "Executed just before the intro movie is played.", {});

// To be run by movie playback when a movie is requested.
const std::shared_ptr<OverridableHook<void>> OnMovieAboutToPlay = OverridableHook<void>::create(
	"On Movie About To Play", "Executed just before any cutscene movie is played.",
	{
		{"Filename", "string", "The filename of the movie that is about to play."},
		{"ViaTechRoom", "boolean", "Whether the movie player was invoked through the tech room."},
	});

// No module runs this hook: scripts may attach to it, but their actions never run.
const std::shared_ptr<Hook<void>> OnOptionsMenuTabChanged = Hook<void>::create("On Options Menu Tab Changed",
	"Executed whenever a tab is changed within the Options Menu.",
	{
		{"TabNumber", "number",
			"The number of the tab that has been changed to, with 0 = Options Tab, 1 = Multi Tab, and 2 = Details "
			"Tab. "},
	});

// To be run by the options menu when it closes.
const std::shared_ptr<Hook<void>> OnOptionsMenuClosed = Hook<void>::create("On Options Menu Closed",
	"Executed whenever the Options Menu is closed.",
	{
		{"OptionsAccepted", "boolean",
			"Whether or not the options are being accepted and saved. Value is true if the options are "
			"accepted/saved, false if the options are discarded and not accepted/saved. "},
	});

// To be run by the HUD configuration screen when it closes.
const std::shared_ptr<Hook<void>> OnHUDConfigMenuClosed = Hook<void>::create("On HUD Config Menu Closed",
	"Executed whenever the HUD Config Menu is closed.",
	{
		{"OptionsAccepted", "boolean",
			"Whether or not the options are being accepted and saved. Value is true if the options are "
			"accepted/saved, false if the options are discarded and not accepted/saved. "},
	});

// To be run by the control configuration screen when it closes.
const std::shared_ptr<Hook<void>> OnControlsConfigMenuClosed = Hook<void>::create("On Controls Config Menu Closed",
	"Executed whenever the Control Config Menu is closed.",
	{
		{"OptionsAccepted", "boolean",
			"Whether or not the options are being accepted and saved. Value is true if the options are "
			"accepted/saved, false if the options are discarded and not accepted/saved. "},
	});

// No module runs this hook: scripts may attach to it, but their actions never run.
const std::shared_ptr<OverridableHook<void>> OnStateStart = OverridableHook<void>::create("On State Start",
	"Executed whenever a new state is entered.",
	{
		{"OldState", "gamestate", "The gamestate that was executing."},
		{"NewState", "gamestate", "The gamestate that will be executing."},
	});

// No module runs this hook: scripts may attach to it, but their actions never run.
const std::shared_ptr<Hook<void>> OnLoadScreen = Hook<void>::create("On Load Screen",
	"Executed regularly during loading of a mission.",
	{
		{"Progress", "number", "A number from 0 to 1 indicating how far along the loading process the game is."},
	});

// No module runs this hook: scripts may attach to it, but their actions never run.
const std::shared_ptr<Hook<void>> OnLoadComplete =
	Hook<void>::create("On Load Complete", "Executed once a mission load has completed.", {});

// To be run by the campaign code once the results of an accepted mission are stored.
const std::shared_ptr<Hook<void>> OnCampaignMissionAccept = Hook<void>::create("On Campaign Mission Accept",
	"Invoked after a campaign mission once the player accepts the result and moves on to the next mission instead "
	"of replaying it.",
	{
		{"Mission", "string", "The filename of the mission that was just accepted."},
	});

// To be run by the briefing when the stage changes.
const std::shared_ptr<Hook<void>> OnBriefingStage = Hook<void>::create("On Briefing Stage",
	"Invoked for each briefing stage what it is shown.",
	{
		{"OldStage", "number", "The index of the previous briefing stage."},
		{"NewStage", "number", "The index of the new briefing stage."},
	});

// No module runs this hook: scripts may attach to it, but their actions never run.
const std::shared_ptr<Hook<void>> OnMissionStart = Hook<void>::create("On Mission Start",
	"Invoked when a mission starts.",
	{
		{"Player", "object", "The player object."},
	});

// No module runs this hook: scripts may attach to it, but their actions never run.
const std::shared_ptr<Hook<void>> OnGameplayStart = Hook<void>::create("On Gameplay Start",
	"Invoked when the gameplay portion of a mission starts.",
	{
		{"Player", "object", "The player object."},
	});

// To be run by photo mode when it is switched on.
const std::shared_ptr<Hook<void>> OnPhotoModeStarted =
	Hook<void>::create("On Photo Mode Started", "Invoked when Photo Mode is enabled.", {});

// To be run by photo mode when it is switched off.
const std::shared_ptr<Hook<void>> OnPhotoModeEnded =
	Hook<void>::create("On Photo Mode Ended", "Invoked when Photo Mode is disabled.", {});

// To be run by the control configuration when a control action is executed.
const std::shared_ptr<Hook<hooks::ControlActionConditions>> OnAction =
	Hook<hooks::ControlActionConditions>::create("On Action",
		"Invoked whenever a user action was invoked through control input.",
		{
			{"Action", "string", "The name of the action that was executed."},
		});

// No module runs this hook: scripts may attach to it, but their actions never run.
const std::shared_ptr<Hook<hooks::ControlActionConditions>> OnActionStopped =
	Hook<hooks::ControlActionConditions>::create("On Action Stopped",
		"Invoked whenever a user action is no longer invoked through control input.",
		{
			{"Action", "string", "The name of the action that was stopped."},
		});

// To be run by the keyboard handler when a key goes down.
const std::shared_ptr<OverridableHook<hooks::KeyPressConditions>> OnKeyPressed =
	OverridableHook<hooks::KeyPressConditions>::create("On Key Pressed",
		"Invoked whenever a key is pressed. If overridden, HCO behaves as if this key has simply not been pressed. "
		"The only thing that HCO will do with this key if overridden is fire the corresponding OnKeyReleased hook "
		"once the key is released. Be especially careful if overriding modifier keys (such as Alt and Shift) with "
		"this.",
		{
			{"Key", "string", "The scancode of the key that has been pressed."},
			{"RawKey", "string", "The scancode of the key that has been pressed, without modifiers applied."},
		});

// To be run by the keyboard handler when a key goes up.
const std::shared_ptr<Hook<hooks::KeyPressConditions>> OnKeyReleased =
	Hook<hooks::KeyPressConditions>::create("On Key Released", "Invoked whenever a key is released.",
		{
			{"Key", "string", "The scancode of the key that has been pressed."},
			{"RawKey", "string", "The scancode of the key that has been pressed, without modifiers applied."},
			{"TimeHeld", "number",
				"The time that this key has been held down in milliseconds. Can be 0 if input latency fluctuates."},
			{"WasOverridden", "boolean", "Whether or not the key press corresponding to this release was overridden."},
		});

// To be run by the mouse handler on a motion event.
const std::shared_ptr<Hook<void>> OnMouseMoved =
	Hook<void>::create("On Mouse Moved", "Invoked whenever the mouse is moved.", {});

// To be run by the mouse handler when a button goes down.
const std::shared_ptr<Hook<void>> OnMousePressed =
	Hook<void>::create("On Mouse Pressed", "Invoked whenever a mouse button is pressed.", {});

// To be run by the mouse handler when a button goes up.
const std::shared_ptr<Hook<void>> OnMouseReleased =
	Hook<void>::create("On Mouse Released", "Invoked whenever a mouse button is released.", {});

// To be run by the afterburner code when a ship's afterburner starts.
const std::shared_ptr<Hook<hooks::ShipSourceConditions>> OnAfterburnerEngage =
	Hook<hooks::ShipSourceConditions>::create("On Afterburner Engage",
		"Invoked whenever a ship engages its afterburners",
		{
			{"Ship", "ship", "The ship engaging its afterburners"},
		});

// To be run by the afterburner code when a ship's afterburner stops.
const std::shared_ptr<Hook<hooks::ShipSourceConditions>> OnAfterburnerStop =
	Hook<hooks::ShipSourceConditions>::create("On Afterburner Stop",
		"Invoked whenever a ship stops using its afterburners",
		{
			{"Ship", "ship", "The ship which had been using its afterburners"},
		});

// To be run by the AI's rearm and repair handling when a service starts.
const std::shared_ptr<Hook<void>> OnSupportRearmStarted = Hook<void>::create("On Support Rearm Started",
	"Invoked when a support ship begins actively rearming/repairing a target ship.",
	{
		{"Support Ship", "ship", "The support ship performing the service."},
		{"Target Ship", "ship", "The ship being serviced by the support ship."},
	});

// To be run by the AI's rearm and repair handling when a service is complete.
const std::shared_ptr<Hook<void>> OnSupportRearmFinished = Hook<void>::create("On Support Rearm Finished",
	"Invoked when a support ship finishes rearming/repairing a target ship.",
	{
		{"Support Ship", "ship", "The support ship that performed the service."},
		{"Target Ship", "ship", "The ship that was serviced."},
	});

// No module runs this hook: scripts may attach to it, but their actions never run.
const std::shared_ptr<Hook<hooks::ShipSourceConditions>> OnWaypointsDone =
	Hook<hooks::ShipSourceConditions>::create("On Waypoints Done",
		"Invoked whenever a ship has completed its set of waypoints.",
		{
			{"Ship", "ship", "The ship which has completed the waypoints."},
			{"Wing", "wing", "The wing which the ship belongs to. Can be invalid."},
			{"Waypointlist", "waypointlist", "The set of waypoints which was completed."},
		});

// To be run by the AI when all goals of a ship are removed.
const std::shared_ptr<Hook<hooks::ShipSourceConditions>> OnGoalsCleared =
	Hook<hooks::ShipSourceConditions>::create("On Goals Cleared", "Invoked whenever a ship has its goals cleared.",
		{
			{"Ship", "ship", "The ship whose goals are cleared."},
		});

// To be run by the debris code when a piece of debris is created.
const std::shared_ptr<Hook<hooks::ShipSourceConditions>> OnDebrisCreated =
	Hook<hooks::ShipSourceConditions>::create("On Debris Created", "Invoked when a piece of debris is created.",
		{
			{"Debris", "debris", "The newly created debris object"},
			{"Source", "object", "The object (probably a ship) from which this debris piece was spawned."},
		});

// -------------------------------------------------------------------------------------------------
// Collisions. "Self" is always the partner object and "Object" the one of the hook's own kind; the
// variable named after a partner's kind is set only when the partner is of that kind.

// To be run by the collision code and the beam code.
const std::shared_ptr<OverridableHook<hooks::CollisionConditions>> OnShipCollision =
	OverridableHook<hooks::CollisionConditions>::create("On Ship Collision",
		"Invoked when a ship collides with another object. Note: When two ships collide this will be called "
		"twice, once with each ship as the \"Self\" parameter.",
		{
			{"Self", "object", "The object the ship collided with."},
			{"Object", "ship",
				"The ship that collided with \"Self\". Provided for consistency with other collision hooks."},
			{"Ship", "ship",
				"For ship-on-ship collisions, the same as \"Self\". For ship-on-object collisions, the same as "
				"\"Object\"."},
			{"Hitpos", "vector", "The world position where the collision was detected"},
			{"ShipSubmodel", "submodel",
				"The submodel of \"Ship\" involved in the collision, if \"Ship\" was the heavier object"},
			{"Debris", "object",
				"The debris object with which the ship collided (only set for debris collisions)"},
			{"Asteroid", "object",
				"The asteroid object with which the ship collided (only set for asteroid collisions)"},
			{"ShipB", "ship",
				"For ship-on-ship collisions, the same as \"Object\" (only set for ship-on-ship collisions)"},
			{"ShipBSubmodel", "submodel",
				"For ship-on-ship collisions, the submodel of \"ShipB\" involved in the collision, if \"ShipB\" was "
				"the heavier object"},
			{"Prop", "prop", "The prop object with which the ship collided (only set for prop collisions)."},
			{"PropSubmodel", "submodel", "The submodel of \"Prop\" involved in the collision."},
			{"Weapon", "weapon",
				"The weapon object with which the ship collided (only set for weapon collisions)"},
			{"Beam", "weapon", "The beam object with which the ship collided (only set for beam collisions)"},
		});

// To be run by the collision code and the beam code.
const std::shared_ptr<OverridableHook<hooks::CollisionConditions>> OnPropCollision =
	OverridableHook<hooks::CollisionConditions>::create("On Prop Collision",
		"Invoked when a prop collides with another object. Note: When two props collide this will be called "
		"twice, once with each prop as the \"Self\" parameter.",
		{
			{"Self", "object", "The object the prop collided with."},
			{"Object", "prop",
				"The prop that collided with \"Self\". Provided for consistency with other collision hooks."},
			{"Prop", "prop", "FFor prop-on-object collisions, the same as \"Object\"."},
			{"Hitpos", "vector", "The world position where the collision was detected"},
			{"PropSubmodel", "submodel",
				"The submodel of \"Prop\" involved in the collision, if \"Prop\" was the heavier object"},
			{"Debris", "object",
				"The debris object with which the prop collided (only set for debris collisions)"},
			{"Asteroid", "object",
				"The asteroid object with which the prop collided (only set for asteroid collisions)"},
			{"Ship", "ship", "The ship object with which the prop collided (only set for ship collisions)"},
			{"ShipSubmodel", "submodel",
				"The submodel of \"Ship\" involved in the collision, if \"Ship\" was the heavier object"},
			{"Weapon", "weapon",
				"The weapon object with which the prop collided (only set for weapon collisions)"},
			{"Beam", "weapon", "The beam object with which the prop collided (only set for beam collisions)"},
		});

// To be run by the collision code and the beam code.
const std::shared_ptr<OverridableHook<hooks::CollisionConditions>> OnWeaponCollision =
	OverridableHook<hooks::CollisionConditions>::create("On Weapon Collision",
		"Invoked when a weapon collides with another object. Note: When two weapons collide this will be called "
		"twice, once with each weapon object as the \"Weapon\" parameter.",
		{
			{"Self", "object", "The \"other\" object that collided with the weapon."},
			{"Object", "weapon",
				"The weapon object with which the \"other\" object collided with. Provided for consistency with "
				"other collision hooks."},
			{"Weapon", "weapon", "Same as \"Object\""},
			{"Hitpos", "vector", "The world position where the collision was detected"},
			{"Debris", "object",
				"The debris object with which the weapon collided (only set for debris collisions)"},
			{"Asteroid", "object",
				"The asteroid object with which the weapon collided (only set for asteroid collisions)"},
			{"Ship", "ship", "The ship object with which the weapon collided (only set for ship collisions)."},
			{"Prop", "prop", "The prop object with which the weapon collided (only set for prop collisions)."},
			{"WeaponB", "weapon", "For weapon on weapon collisions, the \"other\" weapon."},
			{"Beam", "weapon", "The beam object with which the weapon collided (only set for beam collisions)"},
		});

// To be run by the collision code and the beam code.
const std::shared_ptr<OverridableHook<hooks::CollisionConditions>> OnDebrisCollision =
	OverridableHook<hooks::CollisionConditions>::create("On Debris Collision",
		"Invoked when a debris piece collides with another object.",
		{
			{"Self", "object", "The \"other\" object that collided with the debris."},
			{"Object", "debris",
				"The debris object with which the \"other\" object collided with. Provided for consistency with "
				"other collision hooks."},
			{"Debris", "debris", "Same as \"Object\""},
			{"Hitpos", "vector", "The world position where the collision was detected"},
			{"Asteroid", "object",
				"The asteroid object with which the debris collided (only set for asteroid collisions)"},
			{"Ship", "ship", "The ship object with which the debris collided (only set for ship collisions)."},
			{"Prop", "prop", "The prop object with which the debris collided (only set for prop collisions)."},
			{"Weapon", "weapon",
				"The weapon object with which the debris collided (only set for weapon collisions)"},
			{"Beam", "weapon", "The beam object with which the debris collided (only set for beam collisions)"},
		});

// To be run by the collision code and the beam code.
const std::shared_ptr<OverridableHook<hooks::CollisionConditions>> OnAsteroidCollision =
	OverridableHook<hooks::CollisionConditions>::create("On Asteroid Collision",
		"Invoked when an asteroid collides with another object.",
		{
			{"Self", "object", "The \"other\" object that collided with the asteroid."},
			{"Object", "object",
				"The asteroid object with which the \"other\" object collided with. Provided for consistency with "
				"other collision hooks."},
			{"Asteroid", "object", "Same as \"Object\""},
			{"Hitpos", "vector", "The world position where the collision was detected"},
			{"Debris", "object",
				"The debris object with which the asteroid collided (only set for debris collisions)"},
			{"Ship", "ship", "The ship object with which the asteroid collided (only set for ship collisions)"},
			{"Prop", "prop", "The prop object with which the asteroid collided (only set for prop collisions)."},
			{"Weapon", "weapon",
				"The weapon object with which the asteroid collided (only set for weapon collisions)"},
			{"Beam", "weapon", "The beam object with which the asteroid collided (only set for beam collisions)"},
		});

// To be run by the beam code.
const std::shared_ptr<OverridableHook<hooks::CollisionConditions>> OnBeamCollision =
	OverridableHook<hooks::CollisionConditions>::create("On Beam Collision",
		"Invoked when a beam collides with another object.",
		{
			{"Self", "object", "The \"other\" object that collided with the beam."},
			{"Object", "weapon",
				"The beam object with which the \"other\" object collided with. Provided for consistency with "
				"other collision hooks."},
			{"Beam", "weapon", "Same as \"Object\""},
			{"Hitpos", "vector", "The world position where the collision was detected"},
			{"Debris", "object", "The debris object with which the beam collided (only set for debris collisions)"},
			{"Ship", "ship", "The ship object with which the beam collided (only set for ship collisions)"},
			{"Prop", "prop", "The prop object with which the beam collided (only set for prop collisions)."},
			{"Asteroid", "object",
				"The asteroid object with which the beam collided (only set for asteroid collisions)"},
			{"Weapon", "weapon", "The weapon object with which the beam collided (only set for weapon collisions)"},
		});

// -------------------------------------------------------------------------------------------------
// Arrival, creation, death and departure of objects, and the use of weapons

// To be run by the mission arrival code, the "ship-create" operator and the scripts' ship creation.
const std::shared_ptr<Hook<hooks::ShipArriveConditions>> OnShipArrive =
	Hook<hooks::ShipArriveConditions>::create("On Ship Arrive", "Invoked when a ship arrives in mission.",
		{
			{"Ship", "ship", "The ship that has arrived."},
			{"Parent", "object", "The object which serves as the arrival anchor of the ship. Could be nil."},
		});

// To be run by the weapon code when a weapon is created.
const std::shared_ptr<Hook<hooks::WeaponCreatedConditions>> OnWeaponCreated =
	Hook<hooks::WeaponCreatedConditions>::create("On Weapon Created",
		"Invoked every time a weapon object is created.",
		{
			{"Weapon", "weapon", "The weapon object."},
		});

// To be run by the ship code as the first step of a kill.
const std::shared_ptr<Hook<hooks::ShipDeathConditions>> OnShipDeathStarted =
	Hook<hooks::ShipDeathConditions>::create("On Ship Death Started", "Called when a ship starts the death process.",
		{
			{"Ship", "ship", "The ship that has begun the death process."},
			{"Killer", "object",
				"The object responsible for killing the ship.  Always set but could be invalid if there is no "
				"killer."},
			{"Hitpos", "vector", "The world coordinates of the killing blow.  Could be nil."},
		});

// To be run by the ship code during a kill, after "On Death".
const std::shared_ptr<OverridableHook<hooks::ShipDeathConditions>> OnShipDeath =
	OverridableHook<hooks::ShipDeathConditions>::create("On Ship Death",
		"Called when a ship has been destroyed.  Supersedes On Death for ships.",
		{
			{"Ship", "ship", "The ship that was destroyed."},
			{"Killer", "object",
				"The object responsible for killing the ship.  Always set but could be invalid if there is no "
				"killer."},
			{"Hitpos", "vector", "The world coordinates of the killing blow.  Could be nil."},
		});

// To be run by the weapon code before a missile's detonation effects.
const std::shared_ptr<Hook<hooks::WeaponDeathConditions>> OnMissileDeathStarted =
	Hook<hooks::WeaponDeathConditions>::create("On Missile Death Started",
		"Called when a missile is about to be destroyed (whether by impact, interception, or expiration).",
		{
			{"Weapon", "weapon", "The weapon that was destroyed."},
			{"Object", "object",
				"The object that the weapon hit - a ship, asteroid, or piece of debris.  Always set but could be "
				"invalid if there is no other object.  If this missile was destroyed by another weapon, the 'other "
				"object' will be invalid but the DestroyedByWeapon flag will be set."},
		});

// To be run by the weapon code after a missile's detonation effects.
const std::shared_ptr<Hook<hooks::WeaponDeathConditions>> OnMissileDeath =
	Hook<hooks::WeaponDeathConditions>::create("On Missile Death",
		"Called when a missile has been destroyed (whether by impact, interception, or expiration).",
		{
			{"Weapon", "weapon", "The weapon that was destroyed."},
			{"Object", "object",
				"The object that the weapon hit - a ship, asteroid, or piece of debris.  Always set but could be "
				"invalid if there is no other object.  If this missile was destroyed by another weapon, the 'other "
				"object' will be invalid but the DestroyedByWeapon flag will be set."},
		});

// No module runs this hook: scripts may attach to it, but their actions never run.
const std::shared_ptr<OverridableHook<hooks::WeaponProximityTriggeredConditions>> OnWeaponProximityTriggered =
	OverridableHook<hooks::WeaponProximityTriggeredConditions>::create("On Weapon Proximity Triggered",
		"Called when a ship passes a weapon's proximity checks. The weapon may then detonate immediately or, if it "
		"is a mine with a chase duration, enter chase mode.",
		{
			{"Weapon", "weapon", "The weapon that was triggered."},
			{"Ship", "object", "The ship whose proximity triggered the weapon."},
			{"Position", "vector", "The world coordinates of the weapon at the time of triggering."},
		});

// To be run by the beam code when a beam is removed.
const std::shared_ptr<Hook<void>> OnBeamDeath = Hook<void>::create("On Beam Death",
	"Called when a beam has been removed from the mission (whether by finishing firing, destruction of turret, "
	"etc.).",
	{
		{"Beam", "beam", "The beam that was removed."},
	});

// To be run by the asteroid code when an asteroid is created.
const std::shared_ptr<Hook<void>> OnAsteroidCreated = Hook<void>::create("On Asteroid Created",
	"Called when an asteroid has been created.",
	{
		{"Asteroid", "asteroid", "The asteroid that was created."},
	});

// No module runs this hook: scripts may attach to it, but their actions never run.
const std::shared_ptr<Hook<void>> OnAsteroidDeath = Hook<void>::create("On Asteroid Death",
	"Called when an asteroid has been destroyed.  Supersedes On Death for asteroids.",
	{
		{"Asteroid", "asteroid", "The asteroid that was destroyed."},
		{"Hitpos", "vector", "The world coordinates of the killing blow."},
	});

// To be run by the debris code when a piece of debris is destroyed.
const std::shared_ptr<Hook<void>> OnDebrisDeath = Hook<void>::create("On Debris Death",
	"Called when a piece of debris has been destroyed.",
	{
		{"Debris", "debris", "The piece of debris that was destroyed."},
		{"Hitpos", "vector", "The world coordinates of the killing blow.  Could be nil."},
	});

// To be run by the ship code when a subsystem is destroyed.
const std::shared_ptr<Hook<hooks::SubsystemDeathConditions>> OnSubsystemDestroyed =
	Hook<hooks::SubsystemDeathConditions>::create("On Subsystem Destroyed", "Called when a subsystem is destroyed.",
		{
			{"Ship", "ship", "The ship that held the subsystem."},
			{"Subsystem", "subsystem", "The subsystem that has been destroyed."},
		});

// To be run by the ship code when a ship leaves the mission.
const std::shared_ptr<Hook<hooks::ShipDepartConditions>> OnShipDepart =
	Hook<hooks::ShipDepartConditions>::create("On Ship Depart",
		"Invoked when a ship departs the mission without being destroyed.",
		{
			{"Ship", "ship", "The ship departing the mission"},
			{"JumpNode", "string", "The name of the jump node the ship was in when it departed. Can be nil."},
			{"Method", "string",
				"The name of the method the ship used to depart. One of: 'SHIP_DEPARTED', 'SHIP_DEPARTED_WARP', "
				"'SHIP_DEPARTED_BAY', 'SHIP_VANISHED', 'SHIP_DEPARTED_REDALERT'."},
		});

// To be run by the weapon code when a weapon object is deleted.
const std::shared_ptr<Hook<hooks::WeaponDeathConditions>> OnWeaponDelete =
	Hook<hooks::WeaponDeathConditions>::create("On Weapon Delete",
		"Invoked whenever a weapon is deleted from the scene.",
		{
			{"Weapon", "weapon", "The weapon that was deleted."},
			{"Self", "weapon", "An alias for \"Weapon\"."},
		});

// No module runs this hook: scripts may attach to it, but their actions never run.
const std::shared_ptr<Hook<hooks::WeaponEquippedConditions>> OnWeaponEquipped =
	Hook<hooks::WeaponEquippedConditions>::create("On Weapon Equipped",
		"Invoked for each ship for each frame, allowing to be filtered for whether a weapon is equipped by the ship "
		"using conditions.",
		{
			{"User", "ship", "The ship that has a weapon equipped."},
			{"Target", "object", "The current AI target of this ship."},
		});

// To be run by the weapon code after primary or secondary shots, before "On Primary Fire" or
// "On Secondary Fire".
const std::shared_ptr<Hook<hooks::WeaponUsedConditions>> OnWeaponFired =
	Hook<hooks::WeaponUsedConditions>::create("On Weapon Fired", "Invoked when a weapon is fired.",
		{
			{"User", "ship", "The ship that has fired the weapon."},
			{"Target", "object", "The current target of this ship."},
		});

// To be run by the weapon code after primary shots.
const std::shared_ptr<Hook<hooks::WeaponUsedConditions>> OnPrimaryFire =
	Hook<hooks::WeaponUsedConditions>::create("On Primary Fire", "Invoked when a primary weapon is fired.",
		{
			{"User", "ship", "The ship that has fired the weapon."},
			{"Target", "object", "The current target of this ship."},
		});

// To be run by the weapon code after secondary shots.
const std::shared_ptr<Hook<hooks::WeaponUsedConditions>> OnSecondaryFire =
	Hook<hooks::WeaponUsedConditions>::create("On Secondary Fire", "Invoked when a secondary weapon is fired.",
		{
			{"User", "ship", "The ship that has fired the weapon."},
			{"Target", "object", "The current target of this ship."},
		});

// To be run by the ship code when a weapon bank is selected, before "On Weapon Deselected".
const std::shared_ptr<Hook<hooks::WeaponSelectedConditions>> OnWeaponSelected =
	Hook<hooks::WeaponSelectedConditions>::create("On Weapon Selected", "Invoked when a new weapon is selected.",
		{
			{"User", "ship", "The ship that has selected the weapon."},
			{"Target", "object", "The current target of this ship."},
		});

// To be run by the ship code when a weapon bank is selected, after "On Weapon Selected".
const std::shared_ptr<Hook<hooks::WeaponDeselectedConditions>> OnWeaponDeselected =
	Hook<hooks::WeaponDeselectedConditions>::create("On Weapon Deselected", "Invoked when a weapon is deselected.",
		{
			{"User", "ship", "The ship that has deselected the weapon."},
			{"Target", "object", "The current target of this ship."},
		});

// To be run by the turret code for each beam or weapon shot.
const std::shared_ptr<Hook<hooks::WeaponUsedConditions>> OnTurretFired =
	Hook<hooks::WeaponUsedConditions>::create("On Turret Fired", "Invoked when a turret is fired.",
		{
			{"Ship", "ship", "The ship that has fired the turret."},
			{"Weapon", "weapon", "The spawned weapon object (nil if the turret fired a beam)."},
			{"Beam", "beam", "The spawned beam object (nil unless the turret fired a beam)."},
			{"Target", "object", "The current target of the shot."},
		});

// To be run by the beam code when a beam is created.
const std::shared_ptr<Hook<hooks::WeaponUsedConditions>> OnBeamWarmup =
	Hook<hooks::WeaponUsedConditions>::create("On Beam Warmup", "Invoked when a beam starts warming up to fire.",
		{
			{"User", "ship", "The ship that is firing the beam."},
			{"Beam", "beam", "The spawned beam object."},
			{"Target", "object", "The current target of the shot."},
		});

// No module runs this hook: scripts may attach to it, but their actions never run.
const std::shared_ptr<Hook<hooks::WeaponUsedConditions>> OnBeamFire =
	Hook<hooks::WeaponUsedConditions>::create("On Beam Fire", "Invoked when a beam starts firing (after warming up).",
		{
			{"User", "ship", "The ship that is firing the beam."},
			{"Beam", "beam", "The spawned beam object."},
			{"Target", "object", "The current target of the shot."},
		});

// No module runs this hook: scripts may attach to it, but their actions never run.
const std::shared_ptr<Hook<hooks::WeaponUsedConditions>> OnBeamWarmdown =
	Hook<hooks::WeaponUsedConditions>::create("On Beam Warmdown",
		"Invoked when a beam starts \"warming down\" after firing.",
		{
			{"User", "ship", "The ship that is firing the beam."},
			{"Beam", "beam", "The spawned beam object."},
			{"Target", "object", "The current target of the shot."},
		});

// -------------------------------------------------------------------------------------------------
// HUD, rendering, system dialogs, missions and game states, camera, damage, the editor, the
// splash screen and the object death hook

// To be run by the squad message menu when it opens.
const std::shared_ptr<OverridableHook<void>> OnHUDCommMenuOpened = OverridableHook<void>::create(
	"On HUD Comm Menu Opened", "Invoked when the HUD comm menu, or squad message menu, is displayed.",
	{
		{"Player", "object", "The player object."},
	});

// To be run by the squad message menu when an order is sent.
const std::shared_ptr<OverridableHook<hooks::CommOrderConditions>> OnHUDCommOrderIssued =
	OverridableHook<hooks::CommOrderConditions>::create("On HUD Comm Order Issued",
		"Invoked when the player issues an order through the squad message menu.",
		{
			{"Sender", "ship", "The ship that sent the order. Usually the player."},
			{"Recipient", "oswpt", "The recipient of the order."},
			{"Target", "ship", "The target if the order, if any. Usually the Player's current target."},
			{"Subsystem", "subsystem", "The target subsystem, if any. Usually the Player's current target."},
			{"Order", "enumeration", "The order issued. Will be one of the SQUAD_MESSAGE_* enumerations."},
			{"Name", "string",
				"The name of the order as it appears in the squad message menu. Useful for LuaAI orders."},
		});

// To be run by the squad message menu when it closes.
const std::shared_ptr<OverridableHook<void>> OnHUDCommMenuClosed = OverridableHook<void>::create(
	"On HUD Comm Menu Closed", "Invoked when the HUD comm menu, or squad message menu, is hidden.",
	{
		{"Player", "object", "The player object."},
	});

// "$HUD:" in the global hook section addresses this hook by its id. No module runs it: scripts may
// attach to it, but their actions never run.
const std::shared_ptr<OverridableHook<hooks::ObjectDrawConditions>> OnHUDDraw =
	OverridableHook<hooks::ObjectDrawConditions>::create("On HUD Draw", "Invoked when the HUD is rendered.",
		{
			{"Self", "object", "The object from which the scene is viewed."},
			{"Player", "object", "The player object."},
		},
		std::nullopt, 2);

// No module runs this hook: scripts may attach to it, but their actions never run.
const std::shared_ptr<OverridableHook<hooks::ObjectDrawConditions>> OnObjectRender =
	OverridableHook<hooks::ObjectDrawConditions>::create("On Object Render",
		"Invoked every time an object is rendered.",
		{
			{"Self", "object", "The object which is rendered."},
		});

// "$Simulation:" in the global hook section addresses this hook by its id. No module runs it:
// scripts may attach to it, but their actions never run.
const std::shared_ptr<Hook<void>> OnSimulation = Hook<void>::create("On Simulation",
	"Invoked every time that HCO processes physics and AI.", {}, std::nullopt, 4);

// To be run by the popup code when a popup is created.
const std::shared_ptr<OverridableHook<void>> OnDialogInit = OverridableHook<void>::create("On Dialog Init",
	"Invoked when a system dialog initializes. Override to prevent the system dialog from loading dialog-related "
	"resources (requires retail files)",
	{
		{"Choices", "table",
			"A table containing the different choices for this dialog. Contains subtables, each consisting of "
			"Positivity (an int, 0 if neutral, 1 if positive, and -1 if negative), Text (a string, the text of the "
			"button), and Shorcut (a string, the keypress that should activate the choice or nil if no valid "
			"shortcut)."},
		{"Title", "string", "The title of the popup window. Nil for a death popup."},
		{"Text", "string", "The text to be displayed in the popup window. Nil for a death popup."},
		{"IsTimeStopped", "boolean", "True if mission time was interrupted for this popup."},
		{"IsStateRunning", "boolean", "True if the underlying state is still being processed and rendered."},
		{"IsInputPopup", "boolean", "True if this popup is for entering text."},
		{"IsDeathPopup", "boolean",
			"True if this popup is an in-mission death popup and should be styled as such."},
		{"AllowedInput", "string",
			"A string of characters allowed to be present in the input popup. Nil if not an input popup."},
		{"DeathMessage", "string", "The death message if the dialog is a death popup. Nil if not a death popup."},
	});

// To be run by the popup code on each frame of a popup.
const std::shared_ptr<OverridableHook<void>> OnDialogFrame = OverridableHook<void>::create("On Dialog Frame",
	"Invoked each frame for a system dialog. Override to prevent the system dialog from rendering and evaluating.",
	{
		// The whole signature is one type name: the documentation shows it as written.
		{"Submit", "function(number | string | nil result) -> nil",
			"A callback function that should be called if the popup resolves. Should be string only if it is an "
			"input popup. Pass nil to abort."},
		{"IsDeathPopup", "boolean",
			"True if this popup is an in-mission death popup and should be styled as such."},
		{"Freeze", "boolean", "If not nil and true, the popup should not process any inputs but just render."},
		{"Text", "string", "The dialog text as it may have been updated this frame"},
	});

// To be run by the popup code when a popup closes.
const std::shared_ptr<Hook<void>> OnDialogClose = Hook<void>::create("On Dialog Close",
	"Invoked when a dialog closes.",
	{
		{"IsDeathPopup", "boolean",
			"True if this popup is an in-mission death popup and should be styled as such."},
	});

// To be run by the cheat code handling when a cheat is applied.
const std::shared_ptr<Hook<void>> OnCheat = Hook<void>::create("On Cheat", "Called when a cheat is used",
	{
		{"Cheat", "string", "The cheat code the user typed"},
	});

// To be run by the mission goal code when a goal becomes complete or failed.
const std::shared_ptr<OverridableHook<void>> OnMissionGoalStatusChanged = OverridableHook<void>::create(
	"On Mission Goal Status Changed", "Called when a goal is marked as failed or completed.",
	{
		{"Name", "string", "The name of the goal."},
		{"Description", "string", "The description of the goal."},
		{"Type", "number", "The goal type. 1 for Primary, 2 for secondary, 3 for bonus."},
		{"State", "boolean", "True if the goal was completed, false if it was failed."},
	});

// No module runs this hook: scripts may attach to it, but their actions never run.
const std::shared_ptr<Hook<void>> OnMissionAboutToEnd = Hook<void>::create("On Mission About To End",
	"Called when a mission is about to end but has not run any mission-ending logic", {});

// No module runs this hook: scripts may attach to it, but their actions never run.
const std::shared_ptr<OverridableHook<void>> OnMissionEnd =
	OverridableHook<void>::create("On Mission End", "Called when a mission has ended", {});

// No module runs this hook: scripts may attach to it, but their actions never run.
const std::shared_ptr<Hook<void>> OnStateAboutToEnd = Hook<void>::create("On State About To End",
	"Called when a game state is about to end but has not run any state-ending logic",
	{
		{"OldState", "gamestate", "The game state that has ended."},
		{"NewState", "gamestate", "The game state that will begin next."},
	});

// No module runs this hook: scripts may attach to it, but their actions never run.
const std::shared_ptr<OverridableHook<void>> OnStateEnd = OverridableHook<void>::create("On State End",
	"Called when a game state has ended",
	{
		{"OldState", "gamestate", "The game state that has ended."},
		{"NewState", "gamestate", "The game state that will begin next."},
	});

// No module runs this hook: scripts may attach to it, but their actions never run.
const std::shared_ptr<Hook<void>> OnCameraSetUp = Hook<void>::create("On Camera Set Up",
	"Called every frame when the camera is positioned and oriented for rendering.",
	{
		{"Camera", "camera", "The camera about to be used for rendering."},
	});

// To be run by the ship code after damage is applied to a ship.
const std::shared_ptr<Hook<hooks::ShipDamageConditions>> OnShipDamage =
	Hook<hooks::ShipDamageConditions>::create("On Ship Damage",
		"Called after damage is applied to a ship; lethal hits run before the On Ship Death Started hook.  Only "
		"called where damage is applied: in single player and on a multiplayer server, not on multiplayer "
		"clients.",
		{
			{"Target", "ship", "The ship that took the damage."},
			{"Source", "object",
				"The weapon, beam, shockwave, or other object that caused the damage. Could be nil."},
			{"Attacker", "object", "The source ship or parent object, if available."},
			{"SourceKind", "string",
				"NON_BEAM_WEAPON, BEAM, SHOCKWAVE, COLLISION, EXPLOSION, WASH, SELF (the ship damaged itself, such "
				"as a self-destruct), or OTHER."},
			{"DamageType", "string", "The damage type, or UNKNOWN if none is defined."},
			{"ShieldDamage", "number", "Actual total shield strength removed by this damage application."},
			{"HullDamage", "number", "Actual hull strength removed, clamped to the target's remaining hull."},
			{"SubsystemDamage", "table",
				"Maps each subsystem's CanonicalName to the strength it lost in this damage application. Only "
				"subsystems that lost strength are listed, in no particular order."},
			{"Quadrant", "number", "Shield quadrant hit, or -1 when no single quadrant applies."},
			{"LethalHit", "boolean", "Whether this hit reduced positive hull strength to zero or below."},
		});

// To be run by the editor once a loaded or imported mission has been announced.
const std::shared_ptr<Hook<void>> MIVRELOnMissionLoad =
	Hook<void>::create("MIVREL On Mission Load", "Invoked when a new mission is loaded.", {});

// To be run by the editor's mission specs dialog when it applies its changes.
const std::shared_ptr<Hook<void>> MIVRELOnMissionSpecsSave = Hook<void>::create("MIVREL On Mission Specs Save",
	"Invoked when the Mission Specs dialog OK Button has been hit and all data is sucessfully saved.", {});

// "$Splash:" in the global hook section addresses this hook by its id. Since 23.2 the hook is
// deprecated and overriding it is removed.
const std::shared_ptr<OverridableHook<void>> OnSplashScreen = OverridableHook<void>::create("On Splash Screen",
	"Will be called once when the splash screen shows for the first time.", {},
	HookDeprecation{game_version{23, 2, 0, 0}, HookDeprecationLevel::Deprecated, HookDeprecationLevel::Removed}, 1);

// To be run by the ship code during a kill, after "On Ship Death Started". Deprecated since 23.2 in
// favour of the ship and asteroid death hooks.
const std::shared_ptr<OverridableHook<hooks::ObjectDeathConditions>> OnDeath =
	OverridableHook<hooks::ObjectDeathConditions>::create("On Death",
		"Invoked when an object (ship or asteroid) has been destroyed.  Deprecated in favor of On Ship Death and On "
		"Asteroid Death.",
		{
			{"Self", "object", "The object that was killed"},
			{"Ship", "ship", "The ship that was destroyed (only set for ships)"},
			{"Killer", "object", "The object that caused the death (only set for ships)"},
			{"Hitpos", "vector",
				"The position of the hit that caused the death (only set for ships and only if available)"},
		},
		HookDeprecation{
			game_version{23, 2, 0, 0}, HookDeprecationLevel::Deprecated, HookDeprecationLevel::Deprecated});

// Run by the mouse handler on every wheel event, scripts or not. Declared here rather than in the
// mouse module because automatic ids follow construction order, which across files is the link
// order; kept last so that the ids of the hooks above stay as they are.
const std::shared_ptr<Hook<void>> OnMouseWheel = Hook<void>::create("On Mouse Wheel",
	"Called when the mouse wheel is moved in any direction.",
	{
		{"MouseWheelY", "number", "Positive if moved up, negative if moved down."},
		{"MouseWheelX", "number", "Positive if moved right, negative if moved left."},
	});
