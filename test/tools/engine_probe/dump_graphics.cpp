// The graphics options as the settings screens list them (sorted, with their values and choices),
// the shader programs with their inputs and variant defines, and the screen the graphics start-up
// set up.

#include "probe.h"

#include "graphics/2d.h"
#include "graphics/paths/PathRenderer.h"
#include "graphics/shader_types.h"
#include "io/cursor.h"
#include "options/Option.h"
#include "options/OptionRegistry.h"

namespace {

json_t* dump_graphics_options()
{
	json_t* list = json_array();
	for (const auto& option : options::OptionRegistry::instance().getOptions()) {
		if (option->getCategory() != "Graphics") {
			continue;
		}
		const auto current = option->getCurrentValueDescription();
		json_t* entry = json_object();
		json_object_set_new(entry, "key", json_string(option->getConfigKey().c_str()));
		json_object_set_new(entry, "title", json_string(option->getTitle().c_str()));
		json_object_set_new(entry, "importance", json_integer(option->getImportance()));
		json_object_set_new(entry, "requires_restart", json_boolean(option->requiresRestart()));
		json_object_set_new(entry, "value", json_string(current.serialized.c_str()));
		json_object_set_new(entry, "display", json_string(current.display.c_str()));
		if (option->getType() == options::OptionType::Selection) {
			json_t* values = json_array();
			for (const auto& value : option->getValidValues()) {
				json_array_append_new(values, json_string(value.display.c_str()));
			}
			json_object_set_new(entry, "values", values);
		} else {
			json_object_set_new(entry, "range",
				json_pack("[ff]", static_cast<double>(option->getRange().first),
					static_cast<double>(option->getRange().second)));
		}
		json_array_append_new(list, entry);
	}
	return list;
}

json_t* dump_shader_types()
{
	json_t* list = json_array();
	for (const auto& type : Shader_types) {
		json_t* entry = json_object();
		json_object_set_new(entry, "type", json_integer(type.type_id));
		json_object_set_new(entry, "description", json_string(type.description));
		json_object_set_new(entry, "vert", json_string(type.vert));
		json_object_set_new(entry, "frag", json_string(type.frag));
		json_object_set_new(entry, "geo", type.geo != nullptr ? json_string(type.geo) : json_null());
		json_object_set_new(entry, "attribute_mask", json_integer(shader_get_attribute_mask(type)));
		json_t* flags = json_array();
		shader_for_each_flag(type.type_id, 0xFFFFFFFFu, [flags](const shader_flag_info& flag) {
			json_array_append_new(flags, json_pack("{s:i,s:s,s:b}", "flag", flag.flag, "define", flag.flag_text.c_str(),
											 "geoshader", flag.geoshader ? 1 : 0));
		});
		json_object_set_new(entry, "flags", flags);
		json_array_append_new(list, entry);
	}
	return list;
}

json_t* dump_screen()
{
	const char* api = "none";
	switch (gr_screen.mode) {
	case GraphicsAPI::Stub:
		api = "stub";
		break;
	case GraphicsAPI::OpenGL:
		api = "opengl";
		break;
	case GraphicsAPI::Vulkan:
		api = "vulkan";
		break;
	default:
		break;
	}
	return json_pack("{s:b,s:s,s:i,s:i,s:i,s:i,s:i,s:b,s:b}", "initialised", gr_initialised ? 1 : 0, "api", api,
		"width", gr_screen.max_w, "height", gr_screen.max_h, "bits_per_pixel", gr_screen.bits_per_pixel, "center_width",
		gr_screen.center_w, "center_height", gr_screen.center_h, "path_renderer",
		graphics::paths::PathRenderer::instance() != nullptr ? 1 : 0, "cursor_manager", Cursor_manager != nullptr ? 1 : 0);
}

probe::ProbeDump Screen_dump("screen", dump_screen);
probe::ProbeDump Graphics_options_dump("graphics_options", dump_graphics_options);
probe::ProbeDump Shader_types_dump("shader_types", dump_shader_types);

} // namespace
