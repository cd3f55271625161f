#include "camera/camera.h"

vr_fov_record vr_fov_records[2];
