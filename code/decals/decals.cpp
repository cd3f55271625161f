#include "decals/decals.h"

#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "mission/missionparse.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "parse/parselo.h"

#include <algorithm>
#include <utility>

bool Decal_system_active = true;
bool Decal_option_active = true;

ZRK_vector<decals::DecalDefinition> DecalDefinitions;
ZRK_vector<decals::Decal> Decals;
ZRK_vector<decals::Decal> Single_frame_decals;

namespace decals {

namespace {

// Bounds of the radius and lifetime ranges.
constexpr float DECAL_RANGE_LEAST = 0.0001f;
constexpr float DECAL_RANGE_GREATEST = 1.6203922e38f;

// A texture key's file name; emptied with a warning when no such image or animation exists.
void parse_texture_name(ZRK_string& filename)
{
	stuff_string(filename, F_FILESPEC);
	if (!filename.empty() && !bm_validate_filename(filename)) {
		dialogs_report_warning(LOCATION, "Animation '%s' is not valid!", filename.c_str());
		filename.clear();
	}
}

// The texture as an animation, else as an image; -1 (reported) when neither loads.
void load_texture(int& handle, const ZRK_string& filename, const ZRK_string& definition_name)
{
	if (handle != -1 || filename.empty()) {
		return;
	}
	handle = bm_load_animation(filename.c_str());
	if (handle == -1) {
		handle = bm_load(filename);
	}
	if (handle == -1) {
		dialogs_report_warning(LOCATION, "Bitmap '%s' failed to load for decal definition %s!", filename.c_str(),
			definition_name.c_str());
	}
}

// Whether the system is on and the handle names a definition; reported when it does not.
bool definition_usable(int handle)
{
	if (!Decal_system_active || !Decal_option_active || handle < 0) {
		return false;
	}
	HCO_ASSERT_MSG(handle >= 0 && handle < static_cast<int>(DecalDefinitions.size()), "Invalid decal handle detected!");
	return handle < static_cast<int>(DecalDefinitions.size());
}

void check_renderer()
{
	struct requirement {
		gr_capability capability;
		const char* note;
	};
	static const requirement requirements[] = {
		{gr_capability::CAPABILITY_DEFERRED_LIGHTING,
			"Note: Decal system has been disabled due to lack of deferred lighting.\n"},
		{gr_capability::CAPABILITY_NORMAL_MAP, "Note: Decal system has been disabled due to lack of normal mapping.\n"},
		{gr_capability::CAPABILITY_SEPARATE_BLEND_FUNCTIONS,
			"Note: Decal system has been disabled due to lack of separate color buffer blend functions.\n"},
	};
	for (const requirement& r : requirements) {
		if (!gr_is_capable(r.capability)) {
			Decal_system_active = false;
			outwnd_log("%s", r.note);
		}
	}
}

} // namespace

DecalDefinition::DecalDefinition(ZRK_string definition_name) : name(std::move(definition_name)) {}

DecalDefinition::~DecalDefinition()
{
	releaseBitmaps();
}

DecalDefinition::DecalDefinition(DecalDefinition&& other) noexcept
	: name(std::move(other.name)), diffuse_filename(std::move(other.diffuse_filename)),
	  loop_diffuse(other.loop_diffuse), glow_filename(std::move(other.glow_filename)), loop_glow(other.loop_glow),
	  normal_filename(std::move(other.normal_filename)), loop_normal(other.loop_normal),
	  diffuse_bitmap(std::exchange(other.diffuse_bitmap, -1)), glow_bitmap(std::exchange(other.glow_bitmap, -1)),
	  normal_bitmap(std::exchange(other.normal_bitmap, -1))
{
}

DecalDefinition& DecalDefinition::operator=(DecalDefinition&& other) noexcept
{
	if (this != &other) {
		releaseBitmaps();
		name = std::move(other.name);
		diffuse_filename = std::move(other.diffuse_filename);
		loop_diffuse = other.loop_diffuse;
		glow_filename = std::move(other.glow_filename);
		loop_glow = other.loop_glow;
		normal_filename = std::move(other.normal_filename);
		loop_normal = other.loop_normal;
		diffuse_bitmap = std::exchange(other.diffuse_bitmap, -1);
		glow_bitmap = std::exchange(other.glow_bitmap, -1);
		normal_bitmap = std::exchange(other.normal_bitmap, -1);
	}
	return *this;
}

void DecalDefinition::releaseBitmaps()
{
	for (int* handle : {&diffuse_bitmap, &glow_bitmap, &normal_bitmap}) {
		if (*handle >= 0) {
			bm_release(*handle);
			*handle = -1;
		}
	}
}

void DecalDefinition::parse()
{
	if (optional_string("+Diffuse:")) {
		parse_texture_name(diffuse_filename);
		if (optional_string("+Loop:")) {
			stuff_boolean(&loop_diffuse);
		}
	}
	if (optional_string("+Glow:")) {
		parse_texture_name(glow_filename);
		if (optional_string("+Loop:")) {
			stuff_boolean(&loop_glow);
		}
	}
	if (optional_string("+Normal:")) {
		parse_texture_name(normal_filename);
		if (optional_string("+Loop:")) {
			stuff_boolean(&loop_normal);
		}
	}
}

void DecalDefinition::loadBitmaps()
{
	load_texture(diffuse_bitmap, diffuse_filename, name);
	load_texture(glow_bitmap, glow_filename, name);
	load_texture(normal_bitmap, normal_filename, name);
}

void DecalDefinition::pageIn()
{
	for (int handle : {diffuse_bitmap, glow_bitmap, normal_bitmap}) {
		if (handle >= 0) {
			bm_page_in_texture(handle);
		}
	}
}

bool DecalDefinition::bitmapsLoaded() const
{
	return diffuse_bitmap >= 0 || glow_bitmap >= 0 || normal_bitmap >= 0;
}

void init()
{
	if (cf_exists("decals.tbl", CF_TYPE_TABLES)) {
		parse_decal_table("decals.tbl");
	}
	parse_modular_table("*-dcl.tbm", parse_decal_table);
}

void reset()
{
	Decals.clear();
	Single_frame_decals.clear();
	DecalDefinitions.clear();
	Decal_system_active = true;
	Decal_option_active = true;
}

void parse_decal_table(const char* filename)
{
	try {
		read_file_text(filename, CF_TYPE_TABLES);
		rewind_parse();

		required_string("#Decals");
		while (optional_string("$Decal:")) {
			ZRK_string name;
			stuff_string(name, F_NAME);
			DecalDefinition definition(name);
			definition.parse();
			DecalDefinitions.push_back(std::move(definition));
		}
		required_string("#End");

		check_renderer();
	} catch (const parse::ParseException& e) {
		outwnd_log("TABLES: Unable to parse '%s'!  Error message = %s.\n", filename, e.what());
	}
}

void parse_creation_info(creation_info& info, bool is_required)
{
	ZRK_string name;
	stuff_string(name, F_NAME);

	if (is_required) {
		required_string("+Radius:");
		info.radius = parse_random_range(DECAL_RANGE_LEAST, DECAL_RANGE_GREATEST);
	} else if (optional_string("+Radius:")) {
		info.radius = parse_random_range(DECAL_RANGE_LEAST, DECAL_RANGE_GREATEST);
	}

	const bool has_lifetime = is_required ? required_string("+Lifetime:") != 0 : optional_string("+Lifetime:") != 0;
	if (has_lifetime) {
		if (optional_string("Eternal")) {
			info.lifetime = RandomRange(-1.0f);
		} else {
			info.lifetime = parse_random_range(DECAL_RANGE_LEAST, DECAL_RANGE_GREATEST);
		}
	}

	if (optional_string("+Use Random Rotation:")) {
		stuff_boolean(&info.random_rotation);
	}

	// The editor loads no decal definitions, so their names stay unresolved there.
	if (!Mivrel_running) {
		info.definition_handle = get_definition_index(name);
		if (info.definition_handle < 0) {
			error_display(0, "Decal definition '%s' is unknown!", name.c_str());
		}
	}
}

int get_definition_index(const ZRK_string& name)
{
	for (size_t i = 0; i < DecalDefinitions.size(); ++i) {
		if (DecalDefinitions[i].getName() == name) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

void add_decal(creation_info& info, const object* host, int submodel, const vec3d& local_pos,
	const matrix& local_orient)
{
	if (!definition_usable(info.definition_handle)) {
		return;
	}
	HCO_ASSERT(host != nullptr);
	if (host == nullptr) {
		return;
	}
	DecalDefinition& definition = DecalDefinitions[static_cast<size_t>(info.definition_handle)];
	if (!definition.bitmapsLoaded()) {
		definition.loadBitmaps();
	}

	Decal decal;
	decal.definition = info.definition_handle;
	decal.object_num = static_cast<int>(host - Objects);
	decal.object_signature = host->signature;
	decal.orig_obj_type = host->type;
	decal.submodel = submodel;
	decal.creation_time = static_cast<float>(Missiontime) / 65536.0f;
	decal.lifetime = random_range_next(info.lifetime);
	decal.position = local_pos;
	decal.orientation = local_orient;
	if (info.width < 0.0f || info.height < 0.0f) {
		const float r = random_range_next(info.radius);
		decal.scale = {{{r, r, r}}};
	} else {
		decal.scale = {{{info.width, info.height, std::min(info.width, info.height)}}};
	}
	Decals.push_back(decal);
}

void add_single_frame_decal(const Decal& decal)
{
	Single_frame_decals.push_back(decal);
}

void load_definition_bitmaps(const creation_info& info)
{
	if (definition_usable(info.definition_handle)) {
		DecalDefinitions[static_cast<size_t>(info.definition_handle)].loadBitmaps();
	}
}

void page_in_definition(const creation_info& info)
{
	if (definition_usable(info.definition_handle)) {
		DecalDefinitions[static_cast<size_t>(info.definition_handle)].pageIn();
	}
}

void orphan_object_decals(int objnum)
{
	for (Decal& decal : Decals) {
		if (decal.object_num == objnum) {
			decal.orig_obj_type = OBJ_NONE;
		}
	}
}

} // namespace decals
