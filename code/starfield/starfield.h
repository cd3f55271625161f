#pragma once
// The star field and background. So far only the background model that model rendering reads:
// its model, its instance, the bitmap it may be drawn with, its alpha and when it started.

#include <cstdint>

// The background model's id and its model instance; -1 for none.
extern int Background_model_num;
extern int Background_model_instance;
// The bitmap forced onto the background model; -1 for none.
extern int Background_model_bitmap;
// 0 to 1.
extern float Background_model_alpha;
// Game clock (milliseconds) at which the background began; its texture animations run from here.
extern int64_t Background_model_start_ms;
