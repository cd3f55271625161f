// Texture maps of models: the texture records with their animation frames, loading a texture map
// with its companion textures from one base name, paging a model's textures in and out, and the
// team colours with their timed fade.

#include "model/model_internal.h"

#include "bmpman/bmpman.h"
#include "cmdline/cmdline.h"
#include "globalincs/alphacolors.h"
#include "globalincs/memory.h"
#include "globalincs/systemvars.h"
#include "graphics/shadows.h"
#include "io/timer.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "parse/parselo.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

const ZRK_map<int, const char*> Texture_type_suffixes = {
	{TM_GLOW, "-glow"},
	{TM_SPECULAR, "-shine"},
	{TM_NORMAL, "-normal"},
	{TM_HEIGHT, "-height"},
	{TM_MISC, "-misc"},
	{TM_SPEC_GLOSS, "-reflect"},
	{TM_AMBIENT_OCCLUSION, "-ao"},
};

ZRK_string Transparent_texture_marker = "-trans";

namespace {

// Texture names are built in a buffer of this size, terminator included; the bitmap manager adds
// an extension of up to 4 characters.
constexpr size_t TEXTURE_NAME_BUFFER = 32;

void frames_of(int bm_handle, int* num_frames, float* total_time)
{
	int frames = 0;
	int fps = 0;
	bm_get_info(bm_handle, nullptr, nullptr, nullptr, &frames, &fps);
	if (fps <= 0) {
		fps = 1;
	}
	*num_frames = frames;
	*total_time = static_cast<float>(frames) / static_cast<float>(fps);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// texture_info

texture_info::texture_info(int bm_handle)
{
	if (bm_inited && bm_is_valid(bm_handle)) {
		original_texture = bm_handle;
		texture = bm_handle;
		frames_of(bm_handle, &num_frames, &total_time);
	}
}

int texture_info::SetTexture(int bm_handle)
{
	if (bm_handle != -1 && (!bm_inited || !bm_is_valid(bm_handle))) {
		return texture;
	}
	texture = bm_handle;
	if (bm_handle == -1) {
		num_frames = 0;
		total_time = 1.0f;
	} else {
		frames_of(bm_handle, &num_frames, &total_time);
	}
	return texture;
}

int texture_info::ResetTexture()
{
	return SetTexture(original_texture);
}

void texture_info::Clear()
{
	*this = texture_info();
}

int texture_info::GetTexture(int elapsed_ms) const
{
	if (texture < 0 || num_frames <= 1) {
		return texture;
	}
	HCO_ASSERT(total_time > 0.0f);
	const float total_ms = total_time * 1000.0f;
	const int period = static_cast<int>(total_ms);
	// An animation shorter than a millisecond (or without a length) shows its first frame.
	if (period <= 0) {
		return texture;
	}
	int frame = static_cast<int>(static_cast<float>(elapsed_ms % period) * static_cast<float>(num_frames) / total_ms + 0.5f);
	frame = std::clamp(frame, 0, num_frames - 1);
	return texture + frame;
}

int texture_info::LoadTexture(const char* filename, const char* dbg_name)
{
	if (strlen(filename) + 4 >= TEXTURE_NAME_BUFFER) {
		outwnd_log("Generated texture name %s is too long. Skipping...\n", filename);
		return -1;
	}
	int handle = bm_load_animation(filename, nullptr, nullptr, nullptr, nullptr, true, CF_TYPE_MAPS);
	if (handle < 0) {
		handle = bm_load(filename, CF_TYPE_MAPS);
	}
	original_texture = handle;
	if (handle < 0) {
		outwnd_log_category("Maps", "For \"%s\" I couldn't find %s.ani\n", dbg_name, filename);
	}
	return SetTexture(handle);
}

void texture_info::PageIn() const
{
	if (texture >= 0) {
		bm_page_in_texture(texture);
	}
}

void texture_info::PageOut(bool release)
{
	if (texture < 0) {
		return;
	}
	if (release) {
		bm_release(texture);
		texture = -1;
		num_frames = 0;
		total_time = 1.0f;
	} else if (bm_is_render_target(texture) == 0 && bm_is_valid(texture)) {
		bm_unload(texture);
	}
}

// ---------------------------------------------------------------------------------------------
// texture_map

void texture_map::Clear()
{
	for (texture_info& t : textures) {
		t.Clear();
	}
	is_ambient = false;
	is_transparent = false;
}

void texture_map::ResetToOriginal()
{
	for (texture_info& t : textures) {
		t.ResetTexture();
	}
}

void texture_map::PageIn() const
{
	for (const texture_info& t : textures) {
		t.PageIn();
	}
}

void texture_map::PageOut(bool release)
{
	for (texture_info& t : textures) {
		t.PageOut(release);
	}
}

int texture_map::FindTexture(const char* name) const
{
	if (name == nullptr || name[0] == '\0') {
		return -1;
	}
	for (int i = 0; i < TM_NUM_TYPES; ++i) {
		char texture_name[MAX_FILENAME_LEN] = "";
		if (textures[i].GetTexture() >= 0) {
			bm_get_filename(textures[i].GetTexture(), texture_name);
		}
		if (texture_name[0] != '\0' && compare_names_without_extension(texture_name, name) == 0) {
			return i;
		}
	}
	return -1;
}

int texture_map::FindTexture(int bm_handle) const
{
	if (bm_handle < 0) {
		return -1;
	}
	for (int i = 0; i < TM_NUM_TYPES; ++i) {
		if (textures[i].GetTexture() == bm_handle) {
			return i;
		}
	}
	return -1;
}

int texture_slot_set(texture_slot* slot, int bm_handle)
{
	return slot->SetTexture(bm_handle);
}

int texture_map_find_type(const texture_map* map, const char* name)
{
	return map->FindTexture(name);
}

int texture_slot_frame(const texture_slot* slot, float elapsed_seconds, bool looping)
{
	if (slot->GetTexture() < 0 || slot->GetNumFrames() <= 1) {
		return slot->GetTexture();
	}
	return bm_get_anim_frame(slot->GetTexture(), elapsed_seconds, slot->GetTotalTime(), looping);
}

// ---------------------------------------------------------------------------------------------
// Loading a texture map

int model_load_texture_file(const char* name, texture_slot* slot, const char* model_filename)
{
	return slot->LoadTexture(name, model_filename);
}

void model_load_texture_map(polymodel* pm, int texture_num, const char* base_name)
{
	if (texture_num < 0 || texture_num >= MAX_MODEL_TEXTURES) {
		return;
	}
	char name[TEXTURE_NAME_BUFFER];
	if (bounded_strcpy(LOCATION, name, base_name) != 0) {
		return;
	}
	lowercase_text(name);

	texture_map& map = pm->maps[texture_num];
	map.Clear();

	// Companion name: the base name with a type's suffix, lower case.
	auto companion = [&](int type, char (&out)[TEXTURE_NAME_BUFFER]) {
		if (bounded_strcpy(LOCATION, out, name) != 0 ||
			bounded_strcat(LOCATION, out, Texture_type_suffixes.at(type)) != 0) {
			return false;
		}
		lowercase_text(out);
		return true;
	};
	auto load_companion = [&](int type) {
		char companion_name[TEXTURE_NAME_BUFFER];
		if (companion(type, companion_name)) {
			model_load_texture_file(companion_name, &map.textures[type], pm->filename);
		}
	};

	// Engine glows, invisible faces and warp maps are never drawn as geometry.
	const bool never_drawn =
		strstr(name, "thruster") != nullptr || strstr(name, "invisible") != nullptr || strstr(name, "warpmap") != nullptr;
	if (!never_drawn) {
		const char* trans = strstr(name, Transparent_texture_marker.c_str());
		map.is_transparent = (trans != nullptr && strstr(name, "-transpo") == nullptr) ||
							 strstr(name, "shockwave") != nullptr || strcmp(name, "nameplate") == 0;
		map.is_ambient = strstr(name, "-amb") != nullptr;

		texture_info& base = map.textures[TM_DIFFUSE];
		model_load_texture_file(name, &base, pm->filename);
		const bool base_valid = base.GetTexture() >= 0;
		if (!base_valid) {
			dialogs_report_warning(LOCATION, "Couldn't open texture '%s'\nreferenced by model '%s'\n", name,
				pm->filename);
		}

		const bool editor = Mivrel_running;
		if ((Cmdline_glow || editor) && base_valid) {
			load_companion(TM_GLOW);
		}
		if ((Cmdline_spec || editor) && base_valid) {
			load_companion(TM_SPEC_GLOSS);
			load_companion(TM_SPECULAR);
		}
		if ((Cmdline_normal || editor) && base_valid) {
			load_companion(TM_NORMAL);
		}
		if ((Cmdline_height || editor) && base_valid) {
			load_companion(TM_HEIGHT);
		}
	}
	load_companion(TM_AMBIENT_OCCLUSION);
	load_companion(TM_MISC);

	if (Shadow_quality != ShadowQuality::Disabled && gr_screen.find_or_compile_shader) {
		const bool capable = gr_screen.is_capable && gr_is_capable(gr_capability::CAPABILITY_FAST_SHADOWS);
		gr_screen.find_or_compile_shader(shader_type::SDR_TYPE_SHADOW_MAP, capable ? 0u : 1u);
	}
	if (gr_screen.find_or_compile_shader) {
		gr_screen.find_or_compile_shader(shader_type::SDR_TYPE_MODEL, 0);
	}
}

// ---------------------------------------------------------------------------------------------
// Paging and team colours

void model_page_in_textures(int modelnum, int ship_info_index)
{
	(void)ship_info_index;
	if (modelnum < 0) {
		return;
	}
	polymodel* pm = model_get(modelnum);
	if (pm == nullptr) {
		return;
	}
	for (const texture_map& map : pm->maps) {
		map.PageIn();
	}
	for (int i = 0; i < pm->n_glow_point_banks; ++i) {
		const glow_point_bank& bank = pm->glow_point_banks[i];
		if (bank.glow_bitmap >= 0) {
			bm_page_in_texture(bank.glow_bitmap);
		}
		if (bank.glow_neb_bitmap >= 0) {
			bm_page_in_texture(bank.glow_neb_bitmap);
		}
	}
}

void model_page_out_textures(polymodel* pm, bool release, const ZRK_set<int>& skip_textures,
	const ZRK_set<int>& skip_glowbanks)
{
	if (pm == nullptr) {
		return;
	}
	if (release && pm->used_this_mission > 0) {
		return;
	}
	for (int i = 0; i < MAX_MODEL_TEXTURES; ++i) {
		if (skip_textures.count(i) == 0) {
			pm->maps[i].PageOut(release);
		}
	}
	for (int i = 0; i < pm->n_glow_point_banks; ++i) {
		if (skip_glowbanks.count(i) != 0) {
			continue;
		}
		glow_point_bank& bank = pm->glow_point_banks[i];
		if (bank.glow_bitmap >= 0) {
			bm_unload(bank.glow_bitmap);
		}
		if (bank.glow_neb_bitmap >= 0 && bank.glow_neb_bitmap != bank.glow_bitmap) {
			bm_unload(bank.glow_neb_bitmap);
		}
	}
}

void model_page_out_textures(int model_num, bool release)
{
	if (model_num < 0) {
		return;
	}
	polymodel* pm = model_get(model_num);
	model_page_out_textures(pm, release);
}

bool model_get_team_color(team_color* clr, const ZRK_string& team, const ZRK_string& secondaryteam,
	int64_t fade_start, int fade_time)
{
	HCO_ASSERT(clr != NULL);
	if (clr == nullptr) {
		return false;
	}
	if (strcasecmp(secondaryteam.c_str(), "none") == 0) {
		const auto found = Team_Colors.find(team);
		if (found == Team_Colors.end()) {
			return false;
		}
		*clr = found->second;
		return true;
	}

	const auto second = Team_Colors.find(secondaryteam);
	if (second == Team_Colors.end()) {
		return false;
	}
	team_color start = {};
	const auto first = Team_Colors.find(team);
	if (first != Team_Colors.end()) {
		start = first->second;
	}
	const team_color& end = second->second;

	float f = 0.0f;
	if (fade_time != 0) {
		const double elapsed_ms =
			static_cast<double>(Mission_clock - fade_start) / 65536.0 * 1000.0;
		f = static_cast<float>(elapsed_ms / fade_time);
		f = std::clamp(f, 0.0f, 1.0f);
	}
	auto mix = [f](float a, float b) { return f * b + (1.0f - f) * a; };
	clr->base_color.r = mix(start.base_color.r, end.base_color.r);
	clr->base_color.g = mix(start.base_color.g, end.base_color.g);
	clr->base_color.b = mix(start.base_color.b, end.base_color.b);
	clr->stripe_color.r = mix(start.stripe_color.r, end.stripe_color.r);
	clr->stripe_color.g = mix(start.stripe_color.g, end.stripe_color.g);
	clr->stripe_color.b = mix(start.stripe_color.b, end.stripe_color.b);
	return true;
}
