// Model slots: the slot table with its ids, loading a model (the read, then the steps that turn
// the reader's records into a usable model: destroyed replacements, live debris, vertex buffers,
// detail levels, collision trees, radii, subsystem and bay paths), unloading and freeing, and the
// small look-ups on loaded models.

#include "model/model_internal.h"

#include "bmpman/bmpman.h"
#include "cmdline/cmdline.h"
#include "globalincs/memory.h"
#include "globalincs/systemvars.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "parse/parselo.h"
#include "prop/prop.h"
#include "ship/ship.h"
#include "tracing/tracing.h"
#include "weapon/weapon.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstring>
#include <strings.h>

polymodel* Polygon_models[MAX_POLYGON_MODELS] = {};
int Model_signature = 0;
ZRK_vector<bsp_collision_tree> Bsp_collision_tree_list;

namespace {

bool Model_initialized = false;

// Paths shorter than this from their first to their second point get the first moved out, so
// that ships approach the subsystem from a distance (world units).
constexpr float SUBSYSTEM_PATH_MIN_LENGTH = 490.0f;
constexpr float SUBSYSTEM_PATH_LENGTH = 500.0f;

bool is_no_model_name(const char* filename)
{
	return filename == nullptr || filename[0] == '\0' || strcasecmp(filename, "none") == 0 ||
		   strcasecmp(filename, "<none>") == 0;
}

void advance_signature()
{
	// Ids are slot + signature and must stay ints for every slot; starting over gives the ids of a
	// fresh program again, which stay apart from slot numbers.
	if (Model_signature > INT_MAX - 2 * MAX_POLYGON_MODELS) {
		Model_signature = MAX_POLYGON_MODELS;
	} else {
		Model_signature += MAX_POLYGON_MODELS;
	}
}

void find_destroyed_replacements_and_live_debris(polymodel* pm)
{
	for (int i = 0; i < pm->n_models; ++i) {
		pm->submodel[i].destroyed_replacement = -1;
		pm->submodel[i].replaces_submodel = -1;
	}
	for (int k = 0; k < pm->n_models; ++k) {
		bsp_info& sm = pm->submodel[k];
		const ZRK_string destroyed = ZRK_string(sm.name) + "-destroyed";
		for (int r = 0; r < pm->n_models; ++r) {
			if (strcasecmp(pm->submodel[r].name, destroyed.c_str()) == 0) {
				sm.destroyed_replacement = r;
				pm->submodel[r].replaces_submodel = k;
				break;
			}
		}

		const ZRK_string pattern = ZRK_string("debris-") + sm.name;
		sm.num_live_debris = 0;
		for (int h = 0; h < pm->n_models; ++h) {
			if (strstr(pm->submodel[h].name, pattern.c_str()) == nullptr) {
				continue;
			}
			outwnd_log("Found live debris model for '%s'\n", sm.name);
			HCO_ASSERT(pm->submodel[k].num_live_debris < MAX_LIVE_DEBRIS);
			if (sm.num_live_debris >= MAX_LIVE_DEBRIS) {
				continue;
			}
			sm.live_debris[sm.num_live_debris++] = h;
			pm->submodel[h].flags.set(Model::Submodel_flags::Is_live_debris);
		}
	}
}

void find_detail_levels(polymodel* pm, ZRK_map<ZRK_string, ZRK_string>& lower_detail_of)
{
	for (int k = 0; k < pm->n_models; ++k) {
		bsp_info& sm = pm->submodel[k];
		sm.num_details = 0;
		const char* base = sm.lod0_name[0] != '\0' ? sm.lod0_name : sm.name;
		for (int d = 0; d < pm->n_debris; ++d) {
			if (pm->debris_objects[d] == k) {
				sm.flags.set(Model::Submodel_flags::Is_destroyed_piece);
			}
		}
		for (int& detail : sm.details) {
			detail = -1;
		}

		const size_t length = strlen(base);
		if (length == 0) {
			continue;
		}
		for (int g = 0; g < pm->n_models; ++g) {
			if (g == k) {
				continue;
			}
			bsp_info& other = pm->submodel[g];
			if (strlen(other.name) != length) {
				continue;
			}
			int differences = 0;
			size_t at = 0;
			for (size_t i = 0; i < length; ++i) {
				if (base[i] != other.name[i]) {
					++differences;
					at = i;
				}
			}
			if (differences != 1) {
				continue;
			}
			const int c = tolower(static_cast<unsigned char>(base[at]));
			const int d = tolower(static_cast<unsigned char>(other.name[at]));
			int level = 0;
			const auto special = [](const bsp_info& s) {
				return s.parent != -1 || s.flags[Model::Submodel_flags::Is_destroyed_piece] ||
					   s.flags[Model::Submodel_flags::Is_live_debris];
			};
			if (special(sm) || special(other)) {
				if (c != 'a') {
					continue;
				}
				level = d - 'a';
			} else {
				level = d - c;
			}
			if (level < 1 || level >= MAX_MODEL_DETAIL_LEVELS) {
				continue;
			}
			sm.num_details = std::max(sm.num_details, level);
			sm.details[level - 1] = g;
			outwnd_log("Submodel '%s' is detail level %d of '%s'\n", other.name, level, sm.name);
			other.flags.set(Model::Submodel_flags::Is_lower_detail);
			lower_detail_of.emplace(other.name, sm.name);
		}

		for (int i = 0; i < sm.num_details; ++i) {
			if (sm.details[i] == -1) {
				sm.num_details = 0;
				break;
			}
		}
	}
}

void build_collision_trees(polymodel* pm)
{
	tracing_scope scope(tracing::ParseAllBspTrees);
	for (int i = 0; i < pm->n_models; ++i) {
		bsp_info& sm = pm->submodel[i];
		sm.collision_tree_index = model_create_bsp_collision_tree();
		bsp_collision_tree* tree = model_get_bsp_collision_tree(sm.collision_tree_index);
		const ubyte* data = sm.bsp_data.get();
		Macro_ubyte_bounds = data != nullptr ? data + sm.bsp_data_size : nullptr;
		if (Cmdline_brm_spew) {
			sm.polygon_count = data != nullptr ? submodel_get_num_polys(data) : 0;
		}
		model_collide_parse_bsp(tree, data, sm.bsp_data_size, pm->version, pm->filename);
		Macro_ubyte_bounds = nullptr;

		int invalid = 0;
		for (const bsp_collision_leaf& leaf : tree->leaf_list) {
			if (!vm_vec_all_finite(&leaf.plane_norm)) {
				++invalid;
			}
		}
		if (invalid > 0) {
			outwnd_log("Submodel '%s' of model '%s' has polygons with an invalid normal (%d).\n", sm.name,
				pm->filename, invalid);
		}
	}
	// The model keeps only the trees and its uploaded buffers.
	for (int i = 0; i < pm->n_models; ++i) {
		pm->submodel[i].bsp_data.reset();
		pm->submodel[i].bsp_data_size = 0;
	}
}

void compute_inner_radius(polymodel* pm)
{
	const int root = pm->detail[0];
	if (root < 0 || root >= pm->n_models) {
		return;
	}
	const bsp_info& sm = pm->submodel[root];
	float smallest = std::fabs(sm.max.x - sm.min.x);
	smallest = std::min(smallest, std::fabs(sm.max.y - sm.min.y));
	smallest = std::min(smallest, std::fabs(sm.max.z - sm.min.z));
	pm->inner_radius = 0.5f * smallest;
	for (int i = 0; i < pm->n_eyes; ++i) {
		if (pm->eyes[i].parent != root) {
			continue;
		}
		const float reach = vm_vec_length(&pm->eyes[i].position) + 0.1f;
		if (reach > pm->inner_radius) {
			pm->inner_radius = reach;
		}
	}
}

void fix_subsystem_path(polymodel* pm, int path_num)
{
	HCO_ASSERT((path_num >= 0) && (path_num < pm->n_paths));
	if (path_num < 0 || path_num >= pm->n_paths) {
		return;
	}
	model_path& path = pm->paths[path_num];
	if (path.nverts < 2) {
		dialogs_report_error(LOCATION, "Subsystem Path (%s) Parent (%s) in model (%s) has less than 2 vertices/points!",
			path.name, path.parent_name, pm->filename);
		return;
	}
	vec3d& first = path.verts[0].pos;
	const vec3d& second = path.verts[1].pos;
	if (vm_point_distance(&first, &second) >= SUBSYSTEM_PATH_MIN_LENGTH) {
		return;
	}
	vec3d direction;
	vm_difference(&direction, &first, &second);
	if (vm_vec_length(&direction) < VM_NULL_LIMIT) {
		const vec3d away = vm_make_vec(SUBSYSTEM_PATH_LENGTH, 0.0f, 0.0f);
		vm_sum(&first, &second, &away);
		return;
	}
	vm_normalize_in_place(&direction);
	vm_sum_scaled(&first, &second, &direction, SUBSYSTEM_PATH_LENGTH);
}

void number_bay_paths(polymodel* pm)
{
	auto bay = std::make_shared<ship_bay_t>();
	for (int& index : bay->path_indexes) {
		index = -1;
	}
	bool too_many = false;
	for (int i = 0; i < pm->n_paths; ++i) {
		const char* name = pm->paths[i].name;
		if (strncasecmp(name, "$bay", 4) != 0) {
			continue;
		}
		char digits[3] = {};
		strncpy(digits, name + 4, 2);
		const int number = atoi(digits);
		if (number < 1) {
			dialogs_report_warning(LOCATION, "Model '%s' bay path '%s' index '%d' has an invalid bay number of %d",
				pm->filename, name, i, number);
			continue;
		}
		if (number > MAX_SHIP_BAY_PATHS) {
			too_many = true;
			continue;
		}
		bay->path_indexes[number - 1] = i;
		++bay->num_paths;
	}
	if (too_many) {
		dialogs_report_warning(LOCATION, "Model '%s' has too many bay paths - max is %d", pm->filename,
			MAX_SHIP_BAY_PATHS);
	}
	for (int n = 1; n <= bay->num_paths && n <= MAX_SHIP_BAY_PATHS; ++n) {
		if (bay->path_indexes[n - 1] == -1) {
			dialogs_report_warning(LOCATION,
				"Model '%s' does not have a '$bay%.2d' path specified!  A total of %d bay paths were counted.  Either "
				"there is a gap in the path sequence, or a path has a duplicate name.",
				pm->filename, n, bay->num_paths);
			bay->path_indexes[n - 1] = 0;
		}
	}
	pm->ship_bay = bay;
}

// The read step of a load: the read itself, then the subsystem links of the read's results.
int read_model_file(polymodel* pm, const char* filename, ship_info* sip, int error_type, model_read_results& results)
{
	if (bounded_strcpy(LOCATION, pm->filename, filename) != 0) {
		return 0;
	}
	const int result = brm_read_model(pm, filename, error_type, results);
	if (result != 1) {
		virtual_brm_clear_cache();
	}
	// A model that could not be read is discarded: nothing of it reaches the ship class.
	if (result == 0) {
		return 0;
	}

	const int n_subsystems = sip != nullptr ? sip->n_subsystems : 0;
	subsystem_info* subsystems = sip != nullptr && !sip->subsystems.empty() ? sip->subsystems.data() : nullptr;
	model_subsystem_reset_messages();
	for (const auto& entry : results.subsystems) {
		const subsystem_source& source = entry.second;
		model_link_subsystem(n_subsystems, subsystems, source.submodel_num, source.radius, &source.pnt,
			source.props.c_str(), entry.first.c_str(), pm->id);
	}
	model_subsystem_close_dump();
	model_link_engine_wash_and_turrets(pm, n_subsystems, subsystems, results);
	return result;
}

} // namespace

// ---------------------------------------------------------------------------------------------

void model_init()
{
	if (Model_initialized) {
		Int3(LOCATION);
		return;
	}
	for (auto& slot : Polygon_models) {
		slot = nullptr;
	}
	Model_initialized = true;
}

polymodel* model_get(int model_num)
{
	if (model_num < 0) {
		dialogs_report_warning(LOCATION,
			"Invalid model number %d requested. Please post the call stack where an ZRK coder can see it.\n",
			model_num);
		return nullptr;
	}
	const int num = model_num % MAX_POLYGON_MODELS;
	polymodel* pm = Polygon_models[num];
	if (pm == nullptr) {
		HCO_ASSERT_MSG(Polygon_models[num], "No model with id %d found. Please backtrace and investigate.\n", num);
		return nullptr;
	}
	if (pm->id != model_num) {
		HCO_ASSERT_MSG(Polygon_models[num]->id == model_num,
			"Index collision between model %s and requested model %d. Please backtrace and investigate.\n",
			pm->filename, model_num);
		return nullptr;
	}
	return pm;
}

int model_load(const char* filename, ship_info* sip, int error_type)
{
	if (!Model_initialized) {
		model_init();
	}

	int num = -1;
	for (int i = 0; i < MAX_POLYGON_MODELS; ++i) {
		polymodel* pm = Polygon_models[i];
		if (pm == nullptr) {
			if (num < 0) {
				num = i;
			}
			continue;
		}
		if (filename != nullptr && strcasecmp(filename, pm->filename) == 0) {
			++pm->used_this_mission;
			if (sip != nullptr) {
				sip->model_num = pm->id;
			}
			return pm->id;
		}
	}
	if (num < 0) {
		dialogs_report_error(LOCATION, "Too many models");
		return -1;
	}
	if (is_no_model_name(filename)) {
		return -1;
	}

	save_parse_position();
	bounded_strcpy(LOCATION, Parse_file_name, filename);
	outwnd_log("Loading model '%s' into slot '%i'\n", filename, num);
	tracing_scope scope(tracing::LoadModelFile);

	auto* pm = new polymodel();
	Polygon_models[num] = pm;
	pm->n_paths = 0;
	pm->paths.reset();

	advance_signature();
	HCO_ASSERT((Model_signature % MAX_POLYGON_MODELS) == 0);
	pm->id = num + Model_signature;
	HCO_ASSERT((pm->id % MAX_POLYGON_MODELS) == num);

	Num_normals_replaced = 0;
	pm->used_this_mission = 0;

	// The busy text is only shown; a long name is cut rather than refused.
	char busy_text[60];
	snprintf(busy_text, sizeof(busy_text), "** ModelLoad: %s **", filename);
	game_busy(busy_text);

	model_read_results results;
	if (read_model_file(pm, filename, sip, error_type, results) == 0) {
		model_page_out_textures(pm, true);
		model_free_vertex_buffers(pm);
		delete pm;
		Polygon_models[num] = nullptr;
		restore_parse_position();
		return -1;
	}

	++pm->used_this_mission;
	if (Mivrel_running && Num_normals_replaced > 0) {
		char text[256];
		snprintf(text, sizeof(text), "Serious problem loading model %s, %d normals capped to zero", filename,
			Num_normals_replaced);
		dialogs_show_message(0, text);
	}

	find_destroyed_replacements_and_live_debris(pm);
	if (!Is_standalone) {
		model_build_vertex_buffers(pm, results);
	}

	ZRK_map<ZRK_string, ZRK_string> lower_detail_of;
	find_detail_levels(pm, lower_detail_of);
	for (const auto& pair : lower_detail_of) {
		if (results.subsystems.count(pair.first) != 0 && results.subsystems.count(pair.second) != 0) {
			dialogs_report_warning(LOCATION,
				"%s is a lower-detail submodel of %s, but both are configured as subsystems.  Subsystem properties "
				"should be removed from lower-detail submodels, as this causes them to be recognized as extra "
				"subsystems.",
				pair.first.c_str(), pair.second.c_str());
		}
	}

	build_collision_trees(pm);
	compute_inner_radius(pm);
	if (sip != nullptr) {
		model_link_subsystem_paths(pm, sip->n_subsystems, sip->subsystems.empty() ? nullptr : sip->subsystems.data());
	}
	number_bay_paths(pm);
	restore_parse_position();

	if (sip != nullptr) {
		sip->model_num = pm->id;
	}
	gr_screen.model_loaded(pm->id);
	return pm->id;
}

int model_load_ship_class_model(ship_info* sip, bool techroom)
{
	if (techroom && sip->brm_file_techroom[0] != '\0' && strcasecmp(sip->brm_file_techroom, "none") != 0 &&
		strcasecmp(sip->brm_file_techroom, "<none>") != 0) {
		return model_load(sip->brm_file_techroom, nullptr, 2);
	}
	return model_load(sip->brm_file, sip, 2);
}

void model_unload(int modelnum, bool force)
{
	int num = modelnum;
	const bool by_id = modelnum >= MAX_POLYGON_MODELS;
	if (by_id) {
		num = modelnum % MAX_POLYGON_MODELS;
	}
	if (num < 0 || num >= MAX_POLYGON_MODELS || Polygon_models[num] == nullptr) {
		return;
	}
	polymodel* pm = Polygon_models[num];
	if (by_id && pm->id != modelnum) {
		dialogs_report_warning(LOCATION,
			"Ignoring unload of stale model id %d: slot %d now holds '%s' (id %d). Please backtrace and investigate.\n",
			modelnum, num, pm->filename, pm->id);
		return;
	}

	HCO_ASSERT(pm->used_this_mission >= 0);
	if (!force) {
		--pm->used_this_mission;
		if (pm->used_this_mission > 0) {
			return;
		}
	}

	outwnd_log("Unloading model '%s' from slot '%i'\n", pm->filename, num);
	gr_screen.model_unloaded(pm->id);
	pm->used_this_mission = 0;
	model_page_out_textures(pm, true);

	const int id = pm->id;
	for (ship_info& sip : Ship_info) {
		if (sip.model_num == id) {
			sip.model_num = -1;
		}
		if (sip.cockpit_model_num == id) {
			sip.cockpit_model_num = -1;
		}
		if (sip.target_model_num == id) {
			sip.target_model_num = -1;
		}
		for (subsystem_info& subsystem : sip.subsystems) {
			if (subsystem.model_num == id) {
				subsystem.model_num = -1;
			}
		}
	}
	for (weapon_info& wip : Weapon_info) {
		if (wip.model_num == id) {
			wip.model_num = -1;
		}
		if (wip.external_model_num == id) {
			wip.external_model_num = -1;
		}
	}
	for (prop_info& prop : Prop_info) {
		if (prop.model_num == id) {
			prop.model_num = -1;
		}
	}

	for (int i = 0; i < pm->n_models; ++i) {
		bsp_info& sm = pm->submodel[i];
		sm.buffer.clear();
		sm.trans_buffer.clear();
		if (sm.collision_tree_index >= 0) {
			model_remove_bsp_collision_tree(sm.collision_tree_index);
			sm.collision_tree_index = -1;
		}
	}
	model_free_vertex_buffers(pm);
	pm->id = 0;
	delete pm;
	Polygon_models[num] = nullptr;
}

void model_free_all()
{
	if (!Model_initialized) {
		model_init();
		return;
	}
	outwnd_log("Freeing all existing models...\n");
	model_delete_all_instances();
	for (int i = 0; i < MAX_POLYGON_MODELS; ++i) {
		model_unload(i, true);
	}
}

// ---------------------------------------------------------------------------------------------
// Look-ups

float model_get_radius(int modelnum)
{
	const polymodel* pm = model_get(modelnum);
	return pm != nullptr ? pm->rad : 0.0f;
}

float model_get_inner_radius(int modelnum)
{
	const polymodel* pm = model_get(modelnum);
	return pm != nullptr ? pm->inner_radius : 0.0f;
}

float submodel_get_radius(int modelnum, int submodelnum)
{
	const polymodel* pm = model_get(modelnum);
	if (pm == nullptr || submodelnum < 0 || submodelnum >= pm->n_models) {
		return 0.0f;
	}
	return pm->submodel[submodelnum].rad;
}

int model_find_submodel_index(const polymodel* pm, const char* name)
{
	if (pm == nullptr || name == nullptr) {
		return -1;
	}
	for (int i = 0; i < pm->n_models; ++i) {
		if (strcasecmp(pm->submodel[i].name, name) == 0) {
			return i;
		}
	}
	return -1;
}

int model_find_submodel_index(int modelnum, const char* name)
{
	return model_find_submodel_index(model_get(modelnum), name);
}

int model_find_destroyed_replacement(int modelnum, const char* name)
{
	const polymodel* pm = model_get(modelnum);
	HCO_ASSERT_MSG(pm != nullptr, "model_num must be valid!");
	if (pm == nullptr || name == nullptr) {
		return -1;
	}
	const ZRK_string wanted = ZRK_string(name) + "-destroyed";
	return model_find_submodel_index(pm, wanted.c_str());
}

bool submodel_is_destroyed_replacement(const char* name)
{
	const char* suffix = "-destroyed";
	const size_t length = strlen(name);
	return length > 10 && strcasecmp(name + length - 10, suffix) == 0;
}

int model_find_dock_index(const polymodel* pm, const char* name)
{
	if (pm == nullptr || name == nullptr || pm->n_docks <= 0) {
		return -1;
	}
	static const struct {
		const char* name;
		int flag;
	} types[] = {{"cargo", DOCK_TYPE_CARGO}, {"rearm", DOCK_TYPE_REARM}, {"generic", DOCK_TYPE_GENERIC}};
	for (const auto& type : types) {
		if (strcasecmp(name, type.name) == 0) {
			return model_find_dock_of_type(pm, type.flag);
		}
	}
	for (int i = 0; i < pm->n_docks; ++i) {
		if (strcasecmp(pm->docking_bays[i].name, name) == 0) {
			return i;
		}
	}
	if (strncasecmp(name, "<unnamed bay ", 13) == 0 && name[13] >= 'A') {
		const int index = name[13] - 'A';
		return index < pm->n_docks ? index : -1;
	}
	return -1;
}

int model_find_dock_index(int modelnum, const char* name)
{
	return model_find_dock_index(model_get(modelnum), name);
}

int model_find_dock_of_type(const polymodel* pm, int dock_type, int start)
{
	if (pm == nullptr || start < 0 || start >= pm->n_docks) {
		return -1;
	}
	for (int i = start; i < pm->n_docks; ++i) {
		if ((pm->docking_bays[i].type_flags & dock_type) != 0) {
			return i;
		}
	}
	return -1;
}

int model_find_dock_of_type(int modelnum, int dock_type, int start)
{
	return model_find_dock_of_type(model_get(modelnum), dock_type, start);
}

int model_get_dock_type_flags(int modelnum, int index)
{
	const polymodel* pm = model_get(modelnum);
	if (pm == nullptr || index < 0 || index >= pm->n_docks) {
		return 0;
	}
	return pm->docking_bays[index].type_flags;
}

int model_get_all_dock_type_flags(int modelnum)
{
	const polymodel* pm = model_get(modelnum);
	int flags = 0;
	if (pm != nullptr) {
		for (int i = 0; i < pm->n_docks; ++i) {
			flags |= pm->docking_bays[i].type_flags;
		}
	}
	return flags;
}

int model_get_num_docks(int modelnum)
{
	const polymodel* pm = model_get(modelnum);
	return pm != nullptr ? pm->n_docks : 0;
}

const char* model_get_dock_name(int modelnum, int index)
{
	const polymodel* pm = model_get(modelnum);
	if (pm == nullptr) {
		return nullptr;
	}
	HCO_ASSERT((index >= 0) && (index < pm->n_docks));
	if (index < 0 || index >= pm->n_docks) {
		return nullptr;
	}
	return pm->docking_bays[index].name;
}

int model_find_bay_path_index(int modelnum, const char* bay_path_name)
{
	const polymodel* pm = model_get(modelnum);
	if (pm == nullptr || pm->ship_bay == nullptr || bay_path_name == nullptr) {
		return -1;
	}
	const ship_bay_t& bay = *pm->ship_bay;
	for (int n = 1; n <= bay.num_paths && n <= MAX_SHIP_BAY_PATHS; ++n) {
		const int path = bay.path_indexes[n - 1];
		if (path >= 0 && path < pm->n_paths && strcasecmp(pm->paths[path].name, bay_path_name) == 0) {
			return n - 1;
		}
	}
	return -1;
}

bool model_has_hangar_bay(int modelnum)
{
	const polymodel* pm = model_get(modelnum);
	HCO_ASSERT_MSG(pm != nullptr, "modelnum %d does not exist!", modelnum);
	return pm != nullptr && pm->ship_bay != nullptr && pm->ship_bay->num_paths > 0;
}

void model_link_subsystem_paths(polymodel* pm, int n_subsystems, subsystem_info* subsystems)
{
	if (subsystems == nullptr) {
		return;
	}
	for (int i = 0; i < n_subsystems; ++i) {
		subsystems[i].path_num = -1;
	}
	for (int i = 0; i < n_subsystems; ++i) {
		subsystem_info& subsystem = subsystems[i];
		for (int p = 0; p < pm->n_paths; ++p) {
			const model_path& path = pm->paths[p];
			const bool by_index = subsystem.subobj_num != -1 && path.parent_submodel == subsystem.subobj_num;
			if (by_index || stricmp_plural(path.parent_name, subsystem.subobj_name) == 0) {
				subsystem.path_num = p;
				fix_subsystem_path(pm, p);
				break;
			}
		}
		if (subsystem.path_num == -1) {
			subsystem.path_num = -2;
		}
	}
}

void model_reset_textures(int modelnum)
{
	polymodel* pm = model_get(modelnum);
	if (pm == nullptr) {
		return;
	}
	for (texture_map& map : pm->maps) {
		map.ResetToOriginal();
	}
}

model_memory_stats model_get_memory_stats()
{
	model_memory_stats stats;
	for (const polymodel* pm : Polygon_models) {
		if (pm == nullptr) {
			continue;
		}
		++stats.num_models;
		stats.vertex_bytes += pm->vert_source.Vertex_list_size;
		stats.index_bytes += pm->vert_source.Index_list_size;
		for (int i = 0; i < pm->n_models; ++i) {
			stats.bsp_bytes += static_cast<size_t>(std::max(pm->submodel[i].bsp_data_size, 0));
		}
	}
	return stats;
}

// ---------------------------------------------------------------------------------------------
// Collision tree list

int model_create_bsp_collision_tree()
{
	for (size_t i = 0; i < Bsp_collision_tree_list.size(); ++i) {
		if (!Bsp_collision_tree_list[i].used) {
			Bsp_collision_tree_list[i].used = true;
			return static_cast<int>(i);
		}
	}
	Bsp_collision_tree_list.emplace_back();
	Bsp_collision_tree_list.back().used = true;
	return static_cast<int>(Bsp_collision_tree_list.size()) - 1;
}

bsp_collision_tree* model_get_bsp_collision_tree(int tree_index)
{
	HCO_ASSERT(tree_index >= 0);
	HCO_ASSERT((uint)tree_index < Bsp_collision_tree_list.size());
	if (tree_index < 0 || static_cast<size_t>(tree_index) >= Bsp_collision_tree_list.size()) {
		return nullptr;
	}
	return &Bsp_collision_tree_list[static_cast<size_t>(tree_index)];
}

void model_remove_bsp_collision_tree(int tree_index)
{
	if (tree_index < 0 || static_cast<size_t>(tree_index) >= Bsp_collision_tree_list.size()) {
		return;
	}
	Bsp_collision_tree_list[static_cast<size_t>(tree_index)] = bsp_collision_tree();
}
