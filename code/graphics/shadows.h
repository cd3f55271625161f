#pragma once
// Shadows: the quality and the render method in force, which the command line, the game settings
// and the user options choose, and the cascades that split the view into depth ranges, each with
// its own shadow map.

enum class ShadowQuality : int { Disabled = 0, Low = 1, Medium = 2, High = 3, Ultra = 4 };
enum class ShadowRenderMethod : int { ShadowMaps = 0, Raytraced = 1 };
// Low shadows directional lights only; High also point, tube and cone lights.
enum class RTShadowQuality : int { Low = 0, High = 1 };

// Taken once at start-up ("Graphics.Shadows" needs a restart to change it).
extern ShadowQuality Shadow_quality;
extern ShadowRenderMethod Shadow_render_method;
extern RTShadowQuality Rt_shadow_quality;

// The cascade distance list of the game settings holds the cockpit cascades first, then the main
// scene's; these counts split it.
struct shadow_cascade_counts {
	int main = 4;
	int cockpit = 4;
};

extern shadow_cascade_counts Shadow_cascade_counts;
