#pragma once
// The radar: so far how it shows the custom 2D icons of ships.

// Whether ships with a custom 2D icon show it on the radar: never, always, or only the current
// target ("HUD.Radar2dIconMode").
enum class RadarIconMode : int { Off = 0, On = 1, TargetOnly = 2 };
extern RadarIconMode Radar_icon_mode;

// The radar's range setting: 0 short (2000 m), 1 long (10,000 m), 2 unlimited.
constexpr int RR_MAX_RANGES = 3;
extern int Radar_range;
