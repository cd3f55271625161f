// Models drawn outside a mission scene: previews of ship, weapon and prop classes and of model
// files into a rectangle of the screen, each with its own 3D frame and lights, and the cache of
// model instances that those previews (and the mission screens) draw ship classes with.

#include "model/modelrender.h"

#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "graphics/matrix.h"
#include "graphics/shadows.h"
#include "hud/hud.h"
#include "lighting/lighting_profiles.h"
#include "menuui/preview_lights.h"
#include "osapi/dialogs.h"
#include "prop/prop.h"
#include "render/3d.h"
#include "ship/ship.h"
#include "weapon/weapon.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <unordered_map>

namespace {

struct ui_cache_key {
	int model_id = -1;
	int game_state = 0;
	uint64_t destroyed_hash = 0;

	bool operator==(const ui_cache_key& other) const
	{
		return model_id == other.model_id && game_state == other.game_state &&
			   destroyed_hash == other.destroyed_hash;
	}
};

struct ui_cache_key_hash {
	size_t operator()(const ui_cache_key& key) const
	{
		size_t h = std::hash<int>()(key.model_id);
		h = h * 31 + std::hash<int>()(key.game_state);
		h = h * 31 + std::hash<uint64_t>()(key.destroyed_hash);
		return h;
	}
};

struct ui_cache_entry {
	int model_instance = -1;
	int last_used_frame = -1;
};

std::unordered_map<ui_cache_key, ui_cache_entry, ui_cache_key_hash> Ui_model_instance_cache;
int Ui_cache_last_purge_frame = -1;

// Frames an unused entry survives: an entry last used 5 frames ago stays, one 6 frames ago goes.
constexpr int UI_CACHE_KEEP_FRAMES = 5;

uint64_t fnv1a64_u32(uint32_t value)
{
	uint64_t h = 0xcbf29ce484222325ULL;
	for (int i = 0; i < 4; ++i) {
		h ^= static_cast<uint8_t>(value >> (8 * i));
		h *= 0x100000001b3ULL;
	}
	return h;
}

uint32_t fnv1a32(const ZRK_string& text)
{
	uint32_t h = 0x811c9dc5u;
	for (unsigned char c : text) {
		h ^= c;
		h *= 0x01000193u;
	}
	return h;
}

bool is_no_model_name(const char* name)
{
	return name == nullptr || name[0] == '\0' || strcasecmp(name, "none") == 0 || strcasecmp(name, "<none>") == 0;
}

// Keeps the scene's lighting profile and lights, and puts them back on every way out of a preview.
// (Switching to the interface screens' own profile needs the profile table, which is not read yet.)
class preview_lighting_scope {
  public:
	preview_lighting_scope() : m_saved(lighting_profiles_current()), m_saved_lights(frame_lights) {}
	~preview_lighting_scope()
	{
		lighting_profiles_set_current(m_saved);
		frame_lights = m_saved_lights;
	}
	preview_lighting_scope(const preview_lighting_scope&) = delete;
	preview_lighting_scope& operator=(const preview_lighting_scope&) = delete;

  private:
	lighting_profile m_saved;
	ZRK_vector<light> m_saved_lights;
};

} // namespace

uint64_t destroyed_subsystems_hash(const ZRK_vector<ZRK_string>& names)
{
	if (names.empty()) {
		return 0;
	}
	ZRK_vector<ZRK_string> sorted;
	sorted.reserve(names.size());
	for (const auto& name : names) {
		ZRK_string lower = name;
		for (char& c : lower) {
			c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
		}
		sorted.push_back(std::move(lower));
	}
	std::sort(sorted.begin(), sorted.end());

	uint64_t h = fnv1a64_u32(static_cast<uint32_t>(sorted.size())) + 0x9e3779b9ULL;
	for (const auto& name : sorted) {
		const uint64_t v = fnv1a64_u32(fnv1a32(name));
		h ^= v + 0x9e3779b9ULL + (h << 6) + (h >> 2);
	}
	return h;
}

int model_render_get_ui_instance(int model_id, int* model_instance_out, uint64_t destroyed_hash)
{
	if (model_instance_out == nullptr) {
		HCO_ASSERT_MSG(model_instance_out != nullptr, "model_instance_out must not be null!");
		return -1;
	}
	const ui_cache_key key{model_id, gameseq_get_state(), destroyed_hash};
	ui_cache_entry& entry = Ui_model_instance_cache[key];
	int result = 0;
	if (entry.model_instance < 0) {
		const int instance = model_get(model_id) != nullptr ? model_create_instance(-1, model_id) : -1;
		if (instance < 0) {
			dialogs_report_warning(LOCATION, "Failed to create cached UI render model instance for model id %d.",
				model_id);
			Ui_model_instance_cache.erase(key);
			*model_instance_out = -1;
			return -1;
		}
		entry.model_instance = instance;
		result = 1;
	}
	entry.last_used_frame = Framecount;
	*model_instance_out = entry.model_instance;
	return result;
}

void model_render_ui_cache_purge()
{
	if (Framecount == Ui_cache_last_purge_frame) {
		return;
	}
	Ui_cache_last_purge_frame = Framecount;
	for (auto it = Ui_model_instance_cache.begin(); it != Ui_model_instance_cache.end();) {
		if (it->second.model_instance < 0) {
			HCO_ASSERT_MSG(it->second.model_instance >= 0, "Corrupted UI render instance cache entry found");
			it = Ui_model_instance_cache.erase(it);
			continue;
		}
		const int age = Framecount - it->second.last_used_frame;
		if (it->second.last_used_frame >= 0 && age >= 0 && age <= UI_CACHE_KEEP_FRAMES) {
			++it;
			continue;
		}
		model_delete_instance(it->second.model_instance);
		it = Ui_model_instance_cache.erase(it);
	}
}

void model_render_ui_cache_clear()
{
	// Taken out first: deleting an instance may come back here through model_delete_all_instances.
	auto entries = std::move(Ui_model_instance_cache);
	Ui_model_instance_cache.clear();
	for (const auto& entry : entries) {
		if (entry.second.model_instance >= 0 && static_cast<size_t>(entry.second.model_instance) < Polygon_model_instances.size() &&
			Polygon_model_instances[static_cast<size_t>(entry.second.model_instance)] != nullptr) {
			model_delete_instance(entry.second.model_instance);
		}
	}
	Ui_cache_last_purge_frame = -1;
}

size_t model_render_ui_cache_size()
{
	return Ui_model_instance_cache.size();
}

// ---------------------------------------------------------------------------------------------
// Previews

namespace {

// The model, camera and lighting of one request; false when there is nothing to draw.
struct preview_setup {
	int model_id = -1;
	vec3d closeup_pos = vm_zero_vector;
	float closeup_zoom = 1.0f;
	bool lighting_allowed = true;
	uint64_t flags = MR_UNFOGGED | MR_CENTRED;
	const ship_info* sip = nullptr;
};

bool setup_preview(const model_preview_request& request, model_render_params* params, preview_setup* setup)
{
	switch (request.kind) {
	case PREVIEW_SHIP_CLASS: {
		if (request.class_index < 0 || static_cast<size_t>(request.class_index) >= Ship_info.size()) {
			return false;
		}
		ship_info* sip = &Ship_info[static_cast<size_t>(request.class_index)];
		setup->sip = sip;
		if (sip->team_colors_enabled) {
			const ZRK_string& team = request.team_color_name.empty() ? sip->default_team : request.team_color_name;
			params->set_team_color(team, "none", 0, 0);
		}
		setup->lighting_allowed = !sip->flags[Ship::Info_Flags::No_lighting];
		if (!is_no_model_name(sip->brm_file_techroom)) {
			setup->model_id = model_load(sip->brm_file_techroom, nullptr, 2);
		} else {
			setup->model_id = model_load(sip->brm_file, sip, 2);
		}
		if (setup->model_id >= 0) {
			ZRK_vector<texture_replace> replacements;
			for (const auto& entry : sip->texture_replacements) {
				replacements.push_back({entry.old_name, entry.new_name});
			}
			params->set_replacement_textures_by_name(setup->model_id, replacements);
		}
		setup->closeup_pos = sip->closeup_pos;
		setup->closeup_zoom = sip->closeup_zoom;
		break;
	}
	case PREVIEW_WEAPON_CLASS: {
		if (request.class_index < 0 || static_cast<size_t>(request.class_index) >= Weapon_info.size()) {
			return false;
		}
		const weapon_info& wip = Weapon_info[static_cast<size_t>(request.class_index)];
		if (is_no_model_name(wip.brm_file)) {
			return false;
		}
		setup->model_id = model_load(wip.brm_file, nullptr, 1);
		setup->lighting_allowed = !wip.no_lighting;
		setup->closeup_pos = wip.closeup_pos;
		setup->closeup_zoom = wip.closeup_zoom;
		break;
	}
	case PREVIEW_MODEL_FILE:
	case PREVIEW_MODEL_WIREFRAME:
		setup->model_id = model_load(request.model_file.c_str(), nullptr, 2);
		setup->closeup_pos = request.closeup_pos;
		setup->closeup_zoom = request.closeup_zoom;
		if (request.kind == PREVIEW_MODEL_WIREFRAME) {
			params->set_color(HUD_color_current.red, HUD_color_current.green, HUD_color_current.blue);
			setup->flags = MR_WIREFRAME | MR_UNFOGGED | MR_CENTRED | MR_UNTEXTURED | MR_HIDE_POLYGONS;
			setup->lighting_allowed = false;
		}
		break;
	case PREVIEW_PROP_CLASS: {
		if (request.class_index < 0 || static_cast<size_t>(request.class_index) >= Prop_info.size()) {
			return false;
		}
		const prop_info& pip = Prop_info[static_cast<size_t>(request.class_index)];
		setup->model_id = model_load(pip.brm_file, nullptr, 2);
		setup->lighting_allowed = !pip.flags[Prop::Info_Flags::No_lighting];
		setup->closeup_pos = pip.closeup_pos;
		setup->closeup_zoom = pip.closeup_zoom;
		break;
	}
	default:
		return false;
	}
	return setup->model_id >= 0;
}

// The instance that shows the class's destroyed subsystems; -1 for none.
int preview_ship_instance(const model_preview_request& request, const preview_setup& setup)
{
	int instance = -1;
	const int created = model_render_get_ui_instance(setup.model_id, &instance,
		destroyed_subsystems_hash(request.destroyed_subsystems));
	if (created < 0) {
		return -1;
	}
	if (created == 1 && setup.sip != nullptr && !request.destroyed_subsystems.empty()) {
		const polymodel* pm = model_get(setup.model_id);
		polymodel_instance* pmi = model_get_instance(instance);
		if (pm != nullptr && pmi != nullptr) {
			for (const subsystem_info& subsys : setup.sip->subsystems) {
				if (subsys.subobj_num < 0 || subsys.subobj_num >= pm->n_models || subsys.model_num != setup.model_id ||
					static_cast<size_t>(subsys.subobj_num) >= pmi->submodel.size()) {
					continue;
				}
				for (const ZRK_string& name : request.destroyed_subsystems) {
					if (strcasecmp(name.c_str(), subsys.subobj_name) == 0 ||
						strcasecmp(name.c_str(), subsys.name) == 0) {
						pmi->submodel[static_cast<size_t>(subsys.subobj_num)].blown_off = true;
						break;
					}
				}
			}
		}
	}
	return instance;
}

} // namespace

bool model_render_preview(const model_preview_request& request)
{
	preview_lighting_scope lighting;

	model_render_params params;
	preview_setup setup;
	if (!setup_preview(request, &params, &setup)) {
		return false;
	}

	gr_set_clip(request.x1, request.y1, request.x2 - request.x1, request.y2 - request.y1, 0);
	g3_start_frame(1);

	const fov_t zoom = setup.closeup_zoom * request.zoom_multiplier;
	g3_set_view_matrix(&setup.closeup_pos, &vm_identity_matrix, &zoom);
	const int height = std::max(request.y2 - request.y1, 1);
	gr_set_proj_matrix(&Proj_fov, static_cast<float>(request.x2 - request.x1) / static_cast<float>(height), 1.0f,
		1000000.0f);
	gr_set_view_matrix(&Eye_position, &Eye_matrix);

	preview_lights_setup();
	model_reset_textures(setup.model_id);

	const int instance = request.kind == PREVIEW_SHIP_CLASS ? preview_ship_instance(request, setup) : -1;

	params.set_detail_level_locked(0);
	uint64_t flags = setup.flags;
	if (!request.lighting || !setup.lighting_allowed) {
		flags |= MR_UNLIT;
	}
	params.set_flags(flags);

	const bool saved_override = Shadow_override;
	Shadow_override = true;
	model_render_immediate(&params, setup.model_id, instance, &request.orient, &vm_zero_vector, true);
	Shadow_override = saved_override;

	gr_end_view_matrix();
	gr_reset_2d_view();
	g3_end_frame();
	gr_reset_clip();
	return true;
}
