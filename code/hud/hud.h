#pragma once
// The heads-up display: the gauges drawn over the 3D view. So far only the drop-shadow default that
// the game settings table chooses.

// Whether HUD gauges are drawn with a drop shadow unless the player chose otherwise.
extern bool Hud_shadows_default;

// The HUD's current colour (red, green, blue; the alpha is the HUD's own).
struct color;
extern color HUD_color_current;
