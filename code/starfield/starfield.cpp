#include "starfield/starfield.h"

int Background_model_num = -1;
int Background_model_instance = -1;
int Background_model_bitmap = -1;
float Background_model_alpha = 1.0f;
int64_t Background_model_start_ms = 0;
