// The fireball types in index order with their fields and level-of-detail names.

#include "probe.h"

#include "fireball/fireballs.h"

namespace {

json_t* floats(const float* values, size_t count)
{
	json_t* array = json_array();
	for (size_t i = 0; i < count; ++i) {
		json_array_append_new(array, json_real(values[i]));
	}
	return array;
}

json_t* dump_fireballs()
{
	json_t* types = json_array();
	for (const fireball_info& fd : Fireball_info) {
		json_t* entry = json_object();
		json_object_set_new(entry, "unique_id", json_string(fd.unique_id));
		json_object_set_new(entry, "lod_count", json_integer(fd.lod_count));
		json_t* lods = json_array();
		for (int i = 0; i < fd.lod_count && i < MAX_FIREBALL_LOD; ++i) {
			json_array_append_new(lods, json_string(fd.lod[i].filename));
		}
		json_object_set_new(entry, "lod", lods);
		json_object_set_new(entry, "light_color", floats(fd.light_color, 3));
		json_object_set_new(entry, "use_3d_warp", json_boolean(fd.use_3d_warp));
		json_object_set_new(entry, "warp_flash", json_boolean(fd.warp_flash));
		json_object_set_new(entry, "warp_flare_style", json_integer(fd.warp_flare_style));
		json_object_set_new(entry, "warp_model_style", json_integer(fd.warp_model_style));
		json_object_set_new(entry, "warp_size_ratio", json_real(fd.warp_size_ratio));
		json_object_set_new(entry, "flare_size_ratio", json_real(fd.flare_size_ratio));
		json_object_set_new(entry, "flicker_magnitude", json_real(fd.flicker_magnitude));
		json_object_set_new(entry, "rot_anim", floats(fd.rot_anim, 3));
		json_object_set_new(entry, "frame_anim", floats(fd.frame_anim, 3));
		json_object_set_new(entry, "warp_glow", json_string(fd.warp_glow));
		json_object_set_new(entry, "warp_ball", json_string(fd.warp_ball));
		json_object_set_new(entry, "warp_model", json_string(fd.warp_model));
		json_array_append_new(types, entry);
	}
	json_t* result = json_object();
	json_object_set_new(result, "Fireball_info", types);
	return result;
}

probe::ProbeDump dump("fireballs", dump_fireballs);

} // namespace
