#pragma once
// Decals: textures projected onto a ship model's surface, such as the scorch marks of weapon
// impacts. The named definitions of the decal tables ("decals.tbl" and "*-dcl.tbm"), the creation
// parameters other tables embed ("$Impact Decal:"), and the persistent and single-frame decal
// records. Expiry, removal of decals whose host is gone and drawing are not here yet.

#include "globalincs/types.h"
#include "math/vecmat.h"
#include "utils/RandomRange.h"

#include <variant>

struct object;

// Off when the renderer lacks what decals need; scripts read it as "isDecalSystemActive".
extern bool Decal_system_active;
// The user-level switch; scripts read and set it as "DecalOptionActive".
extern bool Decal_option_active;

namespace decals {

// A named set of a diffuse, a glow and a normal texture. It owns its bitmaps: a move hands the
// handles over, and destruction releases them.
class DecalDefinition {
  public:
	explicit DecalDefinition(ZRK_string name);
	~DecalDefinition();
	DecalDefinition(DecalDefinition&& other) noexcept;
	DecalDefinition& operator=(DecalDefinition&& other) noexcept;
	DecalDefinition(const DecalDefinition&) = delete;
	DecalDefinition& operator=(const DecalDefinition&) = delete;

	// The body of a table entry, after its name.
	void parse();
	// Loads each texture that is named and not loaded, as an animation or else as an image.
	void loadBitmaps();
	void pageIn();
	// False when none of the three textures is loaded.
	bool bitmapsLoaded() const;

	const ZRK_string& getName() const { return name; }
	const ZRK_string& getDiffuseFilename() const { return diffuse_filename; }
	const ZRK_string& getGlowFilename() const { return glow_filename; }
	const ZRK_string& getNormalFilename() const { return normal_filename; }
	bool isDiffuseLooping() const { return loop_diffuse; }
	bool isGlowLooping() const { return loop_glow; }
	bool isNormalLooping() const { return loop_normal; }
	int getDiffuseBitmap() const { return diffuse_bitmap; }
	int getGlowBitmap() const { return glow_bitmap; }
	int getNormalBitmap() const { return normal_bitmap; }

  private:
	void releaseBitmaps();

	ZRK_string name;
	ZRK_string diffuse_filename;
	bool loop_diffuse = true;
	ZRK_string glow_filename;
	bool loop_glow = true;
	ZRK_string normal_filename;
	bool loop_normal = true;
	int diffuse_bitmap = -1;
	int glow_bitmap = -1;
	int normal_bitmap = -1;
};

// The parameters a decal is made with.
struct creation_info {
	int definition_handle = -1;
	RandomRange radius;
	// Negative: the size is drawn from radius instead.
	float width = -1.0f;
	float height = -1.0f;
	// Seconds; the constant -1 means eternal.
	RandomRange lifetime;
	bool random_rotation = false;
};

// The three bitmaps of a decal made without a definition.
struct decal_bitmaps {
	int diffuse = -1;
	int glow = -1;
	int normal = -1;
};

struct Decal {
	std::variant<int, decal_bitmaps> definition = -1;
	// The host object's number and signature.
	int object_num = -1;
	int object_signature = -1;
	// The host's object type when the decal was made; 0 once the host changed class.
	int orig_obj_type = 0;
	int submodel = -1;
	// Mission seconds.
	float creation_time = -1.0f;
	// Seconds; negative means eternal.
	float lifetime = -1.0f;
	// In the submodel's frame.
	vec3d position = vm_zero_vector;
	vec3d scale = {{{1.0f, 1.0f, 1.0f}}};
	matrix orientation = vm_identity_matrix;
};

// Reads "decals.tbl" when it exists and every "*-dcl.tbm".
void init();
// Forgets every definition and decal and turns both switches back on.
void reset();

// Reads one decal table, then switches the system off when the renderer lacks what it needs.
void parse_decal_table(const char* filename);
// Reads creation parameters at the parse cursor: the definition's name, "+Radius:", "+Lifetime:"
// (a range or "Eternal") and "+Use Random Rotation:". The first two are required when asked.
void parse_creation_info(creation_info& info, bool is_required);

// Index of the first definition of exactly that name (case matters), or -1.
int get_definition_index(const ZRK_string& name);

// Adds a persistent decal on the host's submodel.
void add_decal(creation_info& info, const object* host, int submodel, const vec3d& local_pos,
	const matrix& local_orient);
void add_single_frame_decal(const Decal& decal);

void load_definition_bitmaps(const creation_info& info);
void page_in_definition(const creation_info& info);

// Unbinds every decal from the object, whose class changed.
void orphan_object_decals(int objnum);

} // namespace decals

extern ZRK_vector<decals::DecalDefinition> DecalDefinitions;
extern ZRK_vector<decals::Decal> Decals;
extern ZRK_vector<decals::Decal> Single_frame_decals;
