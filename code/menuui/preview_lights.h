#pragma once
// The lights the interface screens draw their model previews with. So far only the three
// directional lights that replace the scene's.

// Empties the frame's lights and adds the three directional preview lights.
void preview_lights_setup();
