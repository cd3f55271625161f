#pragma once
// Post-processing: the user's choices for light shafts, sun glare and bloom. The effects table and
// the renderers' use of these choices come with the post-processing settings.

// "Graphics.Lightshafts" and "Graphics.Sunglare"; both take effect at once.
extern bool Post_processing_lightshafts;
extern bool Post_processing_sunglare;
// "Graphics.BloomIntensity", 0 to 200.
extern int Post_processing_bloom_intensity;
