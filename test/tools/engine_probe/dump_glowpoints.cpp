// The glow point presets, in definition order.

#include "probe.h"

#include "model/modelrender.h"

namespace {

json_t* vec(const vec3d& v)
{
	return json_pack("[fff]", static_cast<double>(v.x), static_cast<double>(v.y), static_cast<double>(v.z));
}

json_t* dump_glowpoints()
{
	json_t* presets = json_array();
	for (const auto& p : Glowpoint_presets) {
		json_t* entry = json_object();
		json_object_set_new(entry, "name", json_string(p.name));
		json_object_set_new(entry, "type", json_integer(p.type));
		json_object_set_new(entry, "on_time", json_integer(p.on_time));
		json_object_set_new(entry, "off_time", json_integer(p.off_time));
		json_object_set_new(entry, "disp_time", json_integer(p.disp_time));
		json_object_set_new(entry, "has_texture", json_boolean(p.glow_bitmap >= 0));
		json_object_set_new(entry, "has_nebula_texture", json_boolean(p.glow_neb_bitmap >= 0));
		json_object_set_new(entry, "is_on", json_boolean(p.is_on));
		json_object_set_new(entry, "default_off", json_boolean(p.default_off));
		json_object_set_new(entry, "type_override", json_boolean(p.type_override));
		json_object_set_new(entry, "on_time_override", json_boolean(p.on_time_override));
		json_object_set_new(entry, "off_time_override", json_boolean(p.off_time_override));
		json_object_set_new(entry, "disp_time_override", json_boolean(p.disp_time_override));
		json_object_set_new(entry, "texture_override", json_boolean(p.texture_override));
		json_object_set_new(entry, "pulse_type", json_integer(p.pulse_type));
		json_object_set_new(entry, "pulse_period", json_integer(p.pulse_period));
		json_object_set_new(entry, "pulse_period_override", json_boolean(p.pulse_period_override));
		json_object_set_new(entry, "pulse_amplitude", json_real(p.pulse_amplitude));
		json_object_set_new(entry, "pulse_bias", json_real(p.pulse_bias));
		json_object_set_new(entry, "pulse_exponent", json_real(p.pulse_exponent));
		json_object_set_new(entry, "is_light_source", json_boolean(p.is_light_source));
		json_object_set_new(entry, "light_intensity", json_real(p.light_intensity));
		json_object_set_new(entry, "light_radius_multiplier", json_real(p.light_radius_multiplier));
		json_object_set_new(entry, "light_color", vec(p.light_color));
		json_object_set_new(entry, "light_mix_color", vec(p.light_mix_color));
		json_object_set_new(entry, "light_cone", json_boolean(p.light_cone));
		json_object_set_new(entry, "cone_cos_outer", json_real(p.cone_cos_outer));
		json_object_set_new(entry, "cone_cos_inner", json_real(p.cone_cos_inner));
		json_object_set_new(entry, "cone_direction", vec(p.cone_direction));
		json_object_set_new(entry, "dual_cone", json_boolean(p.dual_cone));
		json_object_set_new(entry, "rotating", json_boolean(p.rotating));
		json_object_set_new(entry, "rotation_axis", vec(p.rotation_axis));
		json_object_set_new(entry, "rotation_speed", json_real(p.rotation_speed));
		json_array_append_new(presets, entry);
	}
	json_t* result = json_object();
	json_object_set_new(result, "Glowpoint_presets", presets);
	return result;
}

probe::ProbeDump dump("glowpoints", dump_glowpoints);

} // namespace
