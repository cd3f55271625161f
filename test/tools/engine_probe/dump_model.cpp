// --load-model NAME: loads a model through the model slots as a ship class would (without one)
// and prints what the reader and the loading steps filled in.

#include "probe.h"

#include "bmpman/bmpman.h"
#include "model/model.h"

#include <cstdio>

namespace {

json_t* vec(const vec3d& v)
{
	return json_pack("[fff]", static_cast<double>(v.x), static_cast<double>(v.y), static_cast<double>(v.z));
}

json_t* mat(const matrix& m)
{
	return json_pack("[ooo]", vec(m.rvec), vec(m.uvec), vec(m.fvec));
}

json_t* ints(const int* values, int count)
{
	json_t* list = json_array();
	for (int i = 0; i < count; ++i) {
		json_array_append_new(list, json_integer(values[i]));
	}
	return list;
}

json_t* bitmap_name(int handle)
{
	if (handle < 0) {
		return json_null();
	}
	char name[MAX_FILENAME_LEN] = "";
	bm_get_filename(handle, name);
	return json_string(name);
}

json_t* submodel_flags(const bsp_info& sm)
{
	static const char* const names[] = {"can_move", "is_live_debris", "is_thruster", "is_destroyed_piece",
		"is_lower_detail", "no_distance_scaling", "gun_rotation", "instant_rotation", "instant_translation",
		"no_collisions", "nocollide_this_only", "collide_invisible", "has_render_box_offset",
		"has_render_sphere_offset"};
	json_t* list = json_array();
	for (size_t i = 0; i < sizeof(names) / sizeof(names[0]); ++i) {
		if (sm.flags[static_cast<Model::Submodel_flags>(i)]) {
			json_array_append_new(list, json_string(names[i]));
		}
	}
	return list;
}

json_t* buffer(const vertex_buffer& vb)
{
	json_t* ranges = json_array();
	for (const buffer_index_range& range : vb.index_ranges) {
		json_array_append_new(ranges,
			json_pack("{s:i,s:I,s:I,s:b}", "texture", range.texture, "n_verts", static_cast<json_int_t>(range.n_verts),
				"index_offset", static_cast<json_int_t>(range.index_offset), "large_index",
				(range.flags & VB_LARGE_INDEX) != 0));
	}
	return json_pack("{s:I,s:I,s:I,s:o}", "flags", static_cast<json_int_t>(vb.flags), "vertex_offset",
		static_cast<json_int_t>(vb.vertex_offset), "vertices",
		static_cast<json_int_t>(vb.model_list != nullptr ? vb.model_list->vertex_count : 0), "ranges", ranges);
}

json_t* submodel(const bsp_info& sm)
{
	json_t* entry = json_object();
	json_object_set_new(entry, "name", json_string(sm.name));
	json_object_set_new(entry, "parent", json_integer(sm.parent));
	json_object_set_new(entry, "depth", json_integer(sm.depth));
	json_object_set_new(entry, "children", json_integer(sm.num_children));
	json_object_set_new(entry, "offset", vec(sm.offset));
	json_object_set_new(entry, "rad", json_real(sm.rad));
	json_object_set_new(entry, "min", vec(sm.min));
	json_object_set_new(entry, "max", vec(sm.max));
	json_object_set_new(entry, "rotation_type", json_integer(sm.rotation_type));
	json_object_set_new(entry, "rotation_axis_id", json_integer(sm.rotation_axis_id));
	json_object_set_new(entry, "rotation_axis", vec(sm.rotation_axis));
	json_object_set_new(entry, "translation_type", json_integer(sm.translation_type));
	json_object_set_new(entry, "intrinsic_rotation_rate", json_real(sm.intrinsic_rotation_rate));
	json_object_set_new(entry, "flags", submodel_flags(sm));
	json_object_set_new(entry, "subsys_num", json_integer(sm.subsys_num));
	json_object_set_new(entry, "details", ints(sm.details, sm.num_details));
	json_object_set_new(entry, "destroyed_replacement", json_integer(sm.destroyed_replacement));
	json_object_set_new(entry, "live_debris", ints(sm.live_debris, sm.num_live_debris));
	json_object_set_new(entry, "look_at_submodel", json_integer(sm.look_at_submodel));
	json_object_set_new(entry, "collision_tree_index", json_integer(sm.collision_tree_index));
	json_object_set_new(entry, "outline_vertices", json_integer(sm.n_verts_outline));
	json_object_set_new(entry, "buffer", buffer(sm.buffer));
	return entry;
}

json_t* load_model(const std::string& name)
{
	const int id = model_load(name.c_str(), nullptr, 1);
	if (id < 0) {
		fprintf(stderr, "Model %s could not be loaded.\n", name.c_str());
		return nullptr;
	}
	const polymodel* pm = model_get(id);

	json_t* root = json_object();
	json_object_set_new(root, "id", json_integer(pm->id));
	json_object_set_new(root, "filename", json_string(pm->filename));
	json_object_set_new(root, "version", json_integer(pm->version));
	json_object_set_new(root, "flags", json_integer(pm->flags));
	json_object_set_new(root, "rad", json_real(pm->rad));
	json_object_set_new(root, "inner_radius", json_real(pm->inner_radius));
	json_object_set_new(root, "mins", vec(pm->mins));
	json_object_set_new(root, "maxs", vec(pm->maxs));
	json_object_set_new(root, "detail", ints(pm->detail, pm->n_detail_levels));
	json_object_set_new(root, "debris_objects", ints(pm->debris_objects, pm->n_debris));
	json_object_set_new(root, "mass", json_real(pm->mass));
	json_object_set_new(root, "center_of_mass", vec(pm->center_of_mass));
	json_object_set_new(root, "moment_of_inertia", mat(pm->moment_of_inertia));
	json_object_set_new(root, "n_cross_sections", json_integer(pm->n_cross_sections));
	json_object_set_new(root, "n_lights", json_integer(pm->n_lights));

	json_t* submodels = json_array();
	for (int i = 0; i < pm->n_models; ++i) {
		json_array_append_new(submodels, submodel(pm->submodel[i]));
	}
	json_object_set_new(root, "submodels", submodels);

	json_t* textures = json_array();
	for (int i = 0; i < pm->n_textures; ++i) {
		const texture_map& map = pm->maps[i];
		json_t* kinds = json_array();
		for (const texture_info& t : map.textures) {
			json_array_append_new(kinds, bitmap_name(t.GetTexture()));
		}
		json_array_append_new(textures, json_pack("{s:o,s:b,s:b}", "textures", kinds, "is_transparent",
											 map.is_transparent, "is_ambient", map.is_ambient));
	}
	json_object_set_new(root, "maps", textures);

	json_t* paths = json_array();
	for (int i = 0; i < pm->n_paths; ++i) {
		const model_path& path = pm->paths[i];
		json_array_append_new(paths, json_pack("{s:s,s:s,s:i,s:i,s:o}", "name", path.name, "parent_name",
										 path.parent_name, "parent_submodel", path.parent_submodel, "nverts",
										 path.nverts, "first", path.nverts > 0 ? vec(path.verts[0].pos) : json_null()));
	}
	json_object_set_new(root, "paths", paths);

	json_t* guns = json_array();
	for (int i = 0; i < pm->n_guns; ++i) {
		json_array_append_new(guns, json_integer(pm->gun_banks[i].num_slots));
	}
	json_object_set_new(root, "gun_bank_slots", guns);
	json_t* missiles = json_array();
	for (int i = 0; i < pm->n_missiles; ++i) {
		json_array_append_new(missiles, json_integer(pm->missile_banks[i].num_slots));
	}
	json_object_set_new(root, "missile_bank_slots", missiles);

	json_t* docks = json_array();
	for (int i = 0; i < pm->n_docks; ++i) {
		const dock_bay& bay = pm->docking_bays[i];
		json_array_append_new(docks,
			json_pack("{s:s,s:i,s:i,s:i,s:o}", "name", bay.name, "type_flags", bay.type_flags, "parent_submodel",
				bay.parent_submodel, "num_slots", bay.num_slots, "splines", ints(bay.splines.get(), bay.num_spline_paths)));
	}
	json_object_set_new(root, "docking_bays", docks);

	json_t* thrusters = json_array();
	for (int i = 0; i < pm->n_thrusters; ++i) {
		json_array_append_new(thrusters, json_integer(pm->thrusters[i].num_points));
	}
	json_object_set_new(root, "thruster_points", thrusters);

	json_t* glows = json_array();
	for (int i = 0; i < pm->n_glow_point_banks; ++i) {
		const glow_point_bank& bank = pm->glow_point_banks[i];
		json_array_append_new(glows, json_pack("{s:i,s:i,s:o}", "num_points", bank.num_points, "submodel_parent",
										 bank.submodel_parent, "glow_bitmap", bitmap_name(bank.glow_bitmap)));
	}
	json_object_set_new(root, "glow_point_banks", glows);

	json_t* eyes = json_array();
	for (int i = 0; i < pm->n_eyes; ++i) {
		json_array_append_new(eyes, json_pack("{s:i,s:o,s:o}", "parent", pm->eyes[i].parent, "position",
										vec(pm->eyes[i].position), "normal", vec(pm->eyes[i].normal)));
	}
	json_object_set_new(root, "eyes", eyes);

	json_object_set_new(root, "shield", json_pack("{s:i,s:i,s:i}", "n_verts", pm->shield.n_verts, "n_tris",
											pm->shield.n_tris, "collision_tree_size", pm->shield_collision_tree_size));
	json_object_set_new(root, "n_insignias", json_integer(pm->n_insignias));
	json_object_set_new(root, "split_planes", json_integer(pm->n_split_planes));
	json_object_set_new(root, "shield_points", json_integer(static_cast<json_int_t>(pm->shield_points.size())));
	json_object_set_new(root, "bay_paths",
		pm->ship_bay != nullptr ? ints(pm->ship_bay->path_indexes, pm->ship_bay->num_paths) : json_array());
	json_object_set_new(root, "info_text", json_string(pm->info_text ? pm->info_text.get() : ""));
	json_object_set_new(root, "vertex_bytes", json_integer(pm->vert_source.Vertex_list_size));
	json_object_set_new(root, "index_bytes", json_integer(pm->vert_source.Index_list_size));
	json_t* details = json_array();
	for (int i = 0; i < pm->n_detail_levels; ++i) {
		json_array_append_new(details, buffer(pm->detail_buffers[i]));
	}
	json_object_set_new(root, "detail_buffers", details);

	// A model that moves on its own gets an instance, as jump nodes and props do.
	if ((pm->flags & PM_FLAG_HAS_INTRINSIC_MOTION) != 0) {
		const int instance = model_create_instance(-1, id);
		json_object_set_new(root, "intrinsic_motion_submodels",
			json_integer(static_cast<json_int_t>(Intrinsic_motions[instance].submodel_list.size())));
		model_delete_instance(instance);
	}
	return root;
}

probe::ProbeCommand command("--load-model", "load_model", load_model);

} // namespace
