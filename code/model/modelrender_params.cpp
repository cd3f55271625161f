// The parameters of one model draw, the replacement textures of model instances, and the model
// renderer's console switches and counters.

#include "model/modelrender.h"

#include "bmpman/bmpman.h"
#include "debugconsole/console.h"
#include "osapi/dialogs.h"
#include "starfield/starfield.h"

#include <strings.h>
#include <cstdio>
#include <cstring>

bool Interp_lightning = true;
bool Model_texturing = true;
bool Model_polys = true;
// World units from which models darken with distance.
float Model_darkening_distance = 1500.0f;
bool Model_tiling = true;

tracing_counter Num_models_rendered("NumModelsRend");
tracing_counter Num_hi_models_rendered("NumHiModelsRend");
tracing_counter Num_med_models_rendered("NumMedModelsRend");
tracing_counter Num_low_models_rendered("NumLowModelsRend");

model_render_params::model_render_params()
{
	gr_init_color(&m_color, 0, 0, 0);
	if (!Model_texturing) {
		m_flags |= MR_UNTEXTURED;
	}
	if (!Model_polys) {
		m_flags |= MR_HIDE_POLYGONS;
	}
	m_team_color = ::team_color{};
}

void model_render_params::set_translucent(int bitmap, float alpha, const vec3d& scale)
{
	m_translucent_bitmap = bitmap;
	m_translucent_alpha = alpha;
	m_scale = scale;
}

void model_render_params::set_color(int r, int g, int b)
{
	gr_init_color(&m_color, r, g, b);
}

void model_render_params::set_forced_bitmap_from_background()
{
	m_forced_bitmap = Background_model_bitmap;
}

void model_render_params::set_replacement_textures(std::shared_ptr<model_texture_replace> textures)
{
	m_replacement_textures = std::move(textures);
}

void model_render_params::set_replacement_textures_by_name(int modelnum,
	const ZRK_vector<texture_replace>& replacements)
{
	auto textures = std::make_shared<model_texture_replace>();
	textures->fill(-1);
	const polymodel* pm = model_get(modelnum);
	if (pm != nullptr) {
		for (const auto& replacement : replacements) {
			for (int i = 0; i < MAX_MODEL_TEXTURES; ++i) {
				const int type = texture_map_find_type(&pm->maps[i], replacement.old_texture.c_str());
				if (type >= 0) {
					(*textures)[static_cast<size_t>(i * TM_NUM_TYPES + type)] = bm_load(replacement.new_texture);
				}
			}
		}
	}
	set_replacement_textures(std::move(textures));
}

void model_render_params::set_team_color(const ZRK_string& team, const ZRK_string& secondaryteam, int64_t fade_start,
	int fade_time)
{
	m_team_color_set = model_get_team_color(&m_team_color, team, secondaryteam, fade_start, fade_time);
}

void model_render_params::set_team_color(const ::team_color& clr)
{
	m_team_color = clr;
	m_team_color_set = true;
}

void model_render_params::set_clip_plane(const vec3d& pos, const vec3d& normal)
{
	m_clip_plane_set = true;
	m_clip_plane_position = pos;
	m_clip_plane_normal = normal;
}

void model_render_params::set_effect(int effect, float timer)
{
	m_animated_effect = effect;
	m_animated_timer = timer;
}

void model_render_params::set_alpha_mult(float mult)
{
	m_alpha_mult_set = true;
	m_alpha_mult = mult;
}

void model_render_params::set_alpha_mult_from_background()
{
	set_alpha_mult(Background_model_alpha);
}

std::shared_ptr<model_texture_replace> model_instance_replace_texture(polymodel_instance* pmi, const char* old_name,
	const char* new_name)
{
	if (pmi == nullptr) {
		HCO_ASSERT_MSG(pmi != nullptr, "pmi != nullptr");
		return nullptr;
	}
	const polymodel* pm = model_get(pmi->model_num);
	if (pm == nullptr || old_name == nullptr || new_name == nullptr) {
		return nullptr;
	}

	int entry = -1;
	for (int i = 0; i < MAX_MODEL_TEXTURES && entry < 0; ++i) {
		const int type = texture_map_find_type(&pm->maps[i], old_name);
		if (type >= 0) {
			entry = i * TM_NUM_TYPES + type;
		}
	}
	if (entry < 0) {
		dialogs_report_warning(LOCATION, "Invalid texture '%s' used for replacement texture", old_name);
		return nullptr;
	}

	int handle = REPLACE_WITH_INVISIBLE;
	if (strcasecmp(new_name, "invisible") != 0) {
		handle = bm_load_animation(new_name);
		if (handle < 0) {
			handle = bm_load(new_name);
		}
		if (handle < 0) {
			handle = -1;
		}
	}

	if (pmi->texture_replace == nullptr) {
		pmi->texture_replace = std::make_shared<model_texture_replace>();
		pmi->texture_replace->fill(-1);
	}
	(*pmi->texture_replace)[static_cast<size_t>(entry)] = handle;
	return pmi->texture_replace;
}

// ---------------------------------------------------------------------------------------------
// Console commands

namespace {

bool help_asked()
{
	return dc_optional_string_either("help", "--help");
}

bool status_asked()
{
	return dc_optional_string_either("status", "--status") || dc_optional_string_either("?", "--?");
}

// Sets the switch from a boolean argument, or toggles it when none follows.
void boolean_command(const char* command, const char* variable, bool* value)
{
	if (help_asked()) {
		dc_print("Usage: %s [bool]\nSets %s to true or false.  If nothing passed, then toggles it.\n", command,
			variable);
		return;
	}
	if (status_asked()) {
		dc_print("%s = %s\n", variable, *value ? "TRUE" : "FALSE");
		return;
	}
	bool given = false;
	if (dc_maybe_read_bool(&given)) {
		*value = given;
	} else {
		*value = !*value;
	}
	dc_print("%s set to %s\n", variable, *value ? "TRUE" : "FALSE");
}

void model_darkening_command()
{
	if (help_asked()) {
		dc_print("Usage: model_darkening <float>\n");
		dc_print("Sets the distance at which to start blacking out models (namely asteroids).\n");
		return;
	}
	if (status_asked()) {
		dc_print("model_darkening = %.1f\n", Model_darkening_distance);
		return;
	}
	dc_read_float(&Model_darkening_distance);
	dc_print("model_darkening set to %.1f\n", Model_darkening_distance);
}

void tiling_command()
{
	if (status_asked()) {
		dc_print("Tiled textures are %s", Model_tiling ? "ON" : "OFF");
		return;
	}
	Model_tiling = !Model_tiling;
	dc_print(Model_tiling ? "Tiled textures\n" : "Non-tiled textures\n");
}

dc_command Arcs_command("Arcs", "Sets or toggles the boolean: Interp_lightning",
	[] { boolean_command("Arcs", "Interp_lightning", &Interp_lightning); });
dc_command Model_texturing_command("model_texturing", "Sets or toggles the boolean: Model_texturing",
	[] { boolean_command("model_texturing", "Model_texturing", &Model_texturing); });
dc_command Model_polys_command("model_polys", "Sets or toggles the boolean: Model_polys",
	[] { boolean_command("model_polys", "Model_polys", &Model_polys); });
dc_command Model_darkening_command("model_darkening", "Makes models darker with distance", model_darkening_command);
dc_command Tiling_command("tiling", "Toggles rendering of tiled textures (default is on)", tiling_command);

} // namespace
