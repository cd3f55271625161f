#pragma once
// The engine's global hooks: one process-wide hook object per event at which scripts may run,
// each named after its hook without the blanks. The module that owns an event runs its hook through
// the global; scripts attach to the hooks by name.

#include "scripting/hook_api.h"
#include "scripting/hook_condition_sets.h"

#include <memory>

// Game flow, interface, input and ship events.
extern const std::shared_ptr<scripting::Hook<void>> OnGameInit;
extern const std::shared_ptr<scripting::Hook<void>> OnSplashEnd;
extern const std::shared_ptr<scripting::OverridableHook<void>> OnIntroAboutToPlay;
extern const std::shared_ptr<scripting::OverridableHook<void>> OnMovieAboutToPlay;
extern const std::shared_ptr<scripting::Hook<void>> OnOptionsMenuTabChanged;
extern const std::shared_ptr<scripting::Hook<void>> OnOptionsMenuClosed;
extern const std::shared_ptr<scripting::Hook<void>> OnHUDConfigMenuClosed;
extern const std::shared_ptr<scripting::Hook<void>> OnControlsConfigMenuClosed;
extern const std::shared_ptr<scripting::OverridableHook<void>> OnStateStart;
extern const std::shared_ptr<scripting::Hook<void>> OnLoadScreen;
extern const std::shared_ptr<scripting::Hook<void>> OnLoadComplete;
extern const std::shared_ptr<scripting::Hook<void>> OnCampaignMissionAccept;
extern const std::shared_ptr<scripting::Hook<void>> OnBriefingStage;
extern const std::shared_ptr<scripting::Hook<void>> OnMissionStart;
extern const std::shared_ptr<scripting::Hook<void>> OnGameplayStart;
extern const std::shared_ptr<scripting::Hook<void>> OnPhotoModeStarted;
extern const std::shared_ptr<scripting::Hook<void>> OnPhotoModeEnded;
extern const std::shared_ptr<scripting::Hook<scripting::hooks::ControlActionConditions>> OnAction;
extern const std::shared_ptr<scripting::Hook<scripting::hooks::ControlActionConditions>> OnActionStopped;
extern const std::shared_ptr<scripting::OverridableHook<scripting::hooks::KeyPressConditions>> OnKeyPressed;
extern const std::shared_ptr<scripting::Hook<scripting::hooks::KeyPressConditions>> OnKeyReleased;
extern const std::shared_ptr<scripting::Hook<void>> OnMouseMoved;
extern const std::shared_ptr<scripting::Hook<void>> OnMousePressed;
extern const std::shared_ptr<scripting::Hook<void>> OnMouseReleased;
extern const std::shared_ptr<scripting::Hook<void>> OnMouseWheel;
extern const std::shared_ptr<scripting::Hook<scripting::hooks::ShipSourceConditions>> OnAfterburnerEngage;
extern const std::shared_ptr<scripting::Hook<scripting::hooks::ShipSourceConditions>> OnAfterburnerStop;
extern const std::shared_ptr<scripting::Hook<void>> OnSupportRearmStarted;
extern const std::shared_ptr<scripting::Hook<void>> OnSupportRearmFinished;
extern const std::shared_ptr<scripting::Hook<scripting::hooks::ShipSourceConditions>> OnWaypointsDone;
extern const std::shared_ptr<scripting::Hook<scripting::hooks::ShipSourceConditions>> OnGoalsCleared;
extern const std::shared_ptr<scripting::Hook<scripting::hooks::ShipSourceConditions>> OnDebrisCreated;

// Collisions, one hook per kind of object taking part.
extern const std::shared_ptr<scripting::OverridableHook<scripting::hooks::CollisionConditions>> OnShipCollision;
extern const std::shared_ptr<scripting::OverridableHook<scripting::hooks::CollisionConditions>> OnPropCollision;
extern const std::shared_ptr<scripting::OverridableHook<scripting::hooks::CollisionConditions>> OnWeaponCollision;
extern const std::shared_ptr<scripting::OverridableHook<scripting::hooks::CollisionConditions>> OnDebrisCollision;
extern const std::shared_ptr<scripting::OverridableHook<scripting::hooks::CollisionConditions>> OnAsteroidCollision;
extern const std::shared_ptr<scripting::OverridableHook<scripting::hooks::CollisionConditions>> OnBeamCollision;

// Arrival, creation, death and departure of objects, and the use of weapons.
extern const std::shared_ptr<scripting::Hook<scripting::hooks::ShipArriveConditions>> OnShipArrive;
extern const std::shared_ptr<scripting::Hook<scripting::hooks::WeaponCreatedConditions>> OnWeaponCreated;
extern const std::shared_ptr<scripting::Hook<scripting::hooks::ShipDeathConditions>> OnShipDeathStarted;
extern const std::shared_ptr<scripting::OverridableHook<scripting::hooks::ShipDeathConditions>> OnShipDeath;
extern const std::shared_ptr<scripting::Hook<scripting::hooks::WeaponDeathConditions>> OnMissileDeathStarted;
extern const std::shared_ptr<scripting::Hook<scripting::hooks::WeaponDeathConditions>> OnMissileDeath;
extern const std::shared_ptr<scripting::OverridableHook<scripting::hooks::WeaponProximityTriggeredConditions>>
	OnWeaponProximityTriggered;
extern const std::shared_ptr<scripting::Hook<void>> OnBeamDeath;
extern const std::shared_ptr<scripting::Hook<void>> OnAsteroidCreated;
extern const std::shared_ptr<scripting::Hook<void>> OnAsteroidDeath;
extern const std::shared_ptr<scripting::Hook<void>> OnDebrisDeath;
extern const std::shared_ptr<scripting::Hook<scripting::hooks::SubsystemDeathConditions>> OnSubsystemDestroyed;
extern const std::shared_ptr<scripting::Hook<scripting::hooks::ShipDepartConditions>> OnShipDepart;
extern const std::shared_ptr<scripting::Hook<scripting::hooks::WeaponDeathConditions>> OnWeaponDelete;
extern const std::shared_ptr<scripting::Hook<scripting::hooks::WeaponEquippedConditions>> OnWeaponEquipped;
extern const std::shared_ptr<scripting::Hook<scripting::hooks::WeaponUsedConditions>> OnWeaponFired;
extern const std::shared_ptr<scripting::Hook<scripting::hooks::WeaponUsedConditions>> OnPrimaryFire;
extern const std::shared_ptr<scripting::Hook<scripting::hooks::WeaponUsedConditions>> OnSecondaryFire;
extern const std::shared_ptr<scripting::Hook<scripting::hooks::WeaponSelectedConditions>> OnWeaponSelected;
extern const std::shared_ptr<scripting::Hook<scripting::hooks::WeaponDeselectedConditions>> OnWeaponDeselected;
extern const std::shared_ptr<scripting::Hook<scripting::hooks::WeaponUsedConditions>> OnTurretFired;
extern const std::shared_ptr<scripting::Hook<scripting::hooks::WeaponUsedConditions>> OnBeamWarmup;
extern const std::shared_ptr<scripting::Hook<scripting::hooks::WeaponUsedConditions>> OnBeamFire;
extern const std::shared_ptr<scripting::Hook<scripting::hooks::WeaponUsedConditions>> OnBeamWarmdown;

// The HUD, rendering, system dialogs, missions and game states, the camera, damage, the editor,
// the splash screen, and the object death hook that the ship and asteroid death hooks replace.
extern const std::shared_ptr<scripting::OverridableHook<void>> OnHUDCommMenuOpened;
extern const std::shared_ptr<scripting::OverridableHook<scripting::hooks::CommOrderConditions>> OnHUDCommOrderIssued;
extern const std::shared_ptr<scripting::OverridableHook<void>> OnHUDCommMenuClosed;
extern const std::shared_ptr<scripting::OverridableHook<scripting::hooks::ObjectDrawConditions>> OnHUDDraw;
extern const std::shared_ptr<scripting::OverridableHook<scripting::hooks::ObjectDrawConditions>> OnObjectRender;
extern const std::shared_ptr<scripting::Hook<void>> OnSimulation;
extern const std::shared_ptr<scripting::OverridableHook<void>> OnDialogInit;
extern const std::shared_ptr<scripting::OverridableHook<void>> OnDialogFrame;
extern const std::shared_ptr<scripting::Hook<void>> OnDialogClose;
extern const std::shared_ptr<scripting::Hook<void>> OnCheat;
extern const std::shared_ptr<scripting::OverridableHook<void>> OnMissionGoalStatusChanged;
extern const std::shared_ptr<scripting::Hook<void>> OnMissionAboutToEnd;
extern const std::shared_ptr<scripting::OverridableHook<void>> OnMissionEnd;
extern const std::shared_ptr<scripting::Hook<void>> OnStateAboutToEnd;
extern const std::shared_ptr<scripting::OverridableHook<void>> OnStateEnd;
extern const std::shared_ptr<scripting::Hook<void>> OnCameraSetUp;
extern const std::shared_ptr<scripting::Hook<scripting::hooks::ShipDamageConditions>> OnShipDamage;
extern const std::shared_ptr<scripting::Hook<void>> MIVRELOnMissionLoad;
extern const std::shared_ptr<scripting::Hook<void>> MIVRELOnMissionSpecsSave;
extern const std::shared_ptr<scripting::OverridableHook<void>> OnSplashScreen;
extern const std::shared_ptr<scripting::OverridableHook<scripting::hooks::ObjectDeathConditions>> OnDeath;
