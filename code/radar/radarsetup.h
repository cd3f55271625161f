#pragma once
// The radar: so far how it shows the custom 2D icons of ships.

// Whether ships with a custom 2D icon show it on the radar: never, always, or only the current
// target ("HUD.Radar2dIconMode").
enum class RadarIconMode : int { Off = 0, On = 1, TargetOnly = 2 };
extern RadarIconMode Radar_icon_mode;
