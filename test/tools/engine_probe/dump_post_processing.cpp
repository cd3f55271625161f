// The post-processing table as a renderer's post-processing reads it when it starts (the stub
// renderer has none, so the dump reads it here): the effects, the ship effects and the light shafts.

#include "probe.h"

#include "graphics/post_processing.h"

namespace {

json_t* floats(const float* values, size_t count)
{
	json_t* result = json_array();
	for (size_t i = 0; i < count; ++i) {
		json_array_append_new(result, json_real(values[i]));
	}
	return result;
}

json_t* lightshafts(const lightshaft_parameters& p)
{
	return json_pack("{s:b,s:f,s:f,s:f,s:f,s:f,s:i}", "on", p.on, "density", static_cast<double>(p.density), "weight",
		static_cast<double>(p.weight), "falloff", static_cast<double>(p.falloff), "intensity",
		static_cast<double>(p.intensity), "weight_sum", static_cast<double>(p.weight_sum), "samples", p.samples);
}

json_t* dump_post_processing()
{
	post_processing_settings settings;
	const bool read = post_processing_read_table(&settings);

	json_t* effects = json_array();
	for (const auto& e : settings.effects) {
		json_t* entry = json_pack("{s:s,s:i,s:s,s:f,s:f,s:f,s:f,s:b}", "name", e.name.c_str(), "uniform_type",
			e.uniform_type, "define", e.define.c_str(), "intensity", static_cast<double>(e.intensity),
			"default_intensity", static_cast<double>(e.default_intensity), "div", static_cast<double>(e.div), "add",
			static_cast<double>(e.add), "always_on", e.always_on);
		json_object_set_new(entry, "rgb", floats(e.rgb, 3));
		json_array_append_new(effects, entry);
	}

	json_t* ship_effects = json_array();
	for (const auto& e : Ship_effects) {
		json_array_append_new(ship_effects, json_pack("{s:s,s:i,s:b,s:b}", "name", e.name, "shader_effect",
												e.shader_effect, "disables_rendering", e.disables_rendering,
												"invert_timer", e.invert_timer));
	}

	json_t* result = json_object();
	json_object_set_new(result, "read", json_boolean(read));
	json_object_set_new(result, "effects", effects);
	json_object_set_new(result, "ship_effects", ship_effects);
	json_object_set_new(result, "lightshafts", lightshafts(settings.lightshafts));
	return result;
}

const probe::ProbeDump dump("post_processing", dump_post_processing);

} // namespace
