#pragma once
// Virtual models: models that no .brm file holds. A table declares each under a name used like a
// model file name, with a base model and an ordered list of operations that take parts of other
// models or change data of the model being built; the model is built whenever that name is read.

#include "model/model_internal.h"

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

// ---------------------------------------------------------------------------------------------
// Names of models, submodels and subsystems are keys without regard to letter case.

struct virtual_name_hash {
	size_t operator()(const ZRK_string& name) const;
};
struct virtual_name_equal {
	bool operator()(const ZRK_string& a, const ZRK_string& b) const;
};
template <typename T>
using virtual_name_map = std::unordered_map<ZRK_string, T, virtual_name_hash, virtual_name_equal>;

// The key under which a name is counted in the definition counters.
ZRK_string virtual_brm_depth_key(const char* name);

// ---------------------------------------------------------------------------------------------
// Operations. Each reads its keys from the parse cursor when it is made and is never changed
// afterwards; apply may run any number of times, on different models.

struct VirtualBRMDefinition;

class VirtualBRMOperation {
  public:
	virtual ~VirtualBRMOperation() = default;
	// Applies the operation to the model being built. The counters are a copy: what the operation
	// raises (through source reads) stays below it. The definition's name is the virtual name in
	// every message.
	virtual void apply(polymodel* pm, model_read_results& results, virtual_brm_depth depth,
		const VirtualBRMDefinition& definition) const = 0;
};

class VirtualBRMOperationRenameSubobjects : public VirtualBRMOperation {
  public:
	// Reads "+Replace:"/"+With:" pairs.
	VirtualBRMOperationRenameSubobjects();
	void apply(polymodel* pm, model_read_results& results, virtual_brm_depth depth,
		const VirtualBRMDefinition& definition) const override;

	// The new name of a name, or the name itself.
	ZRK_string renamed(const ZRK_string& name) const;

	// Old name → new name; a name given twice keeps the last new name.
	virtual_name_map<ZRK_string> replacements;
};

class VirtualBRMOperationAddSubmodel : public VirtualBRMOperation {
  public:
	VirtualBRMOperationAddSubmodel();
	void apply(polymodel* pm, model_read_results& results, virtual_brm_depth depth,
		const VirtualBRMDefinition& definition) const override;

	ZRK_string source_submodel;
	ZRK_string destination_submodel;
	ZRK_string source_model;
	std::unique_ptr<VirtualBRMOperationRenameSubobjects> rename;
	bool copy_children = true;
	bool copy_turrets = false;
	bool copy_glowpoints = false;
};

class VirtualBRMOperationAddTurret : public VirtualBRMOperation {
  public:
	VirtualBRMOperationAddTurret();
	void apply(polymodel* pm, model_read_results& results, virtual_brm_depth depth,
		const VirtualBRMDefinition& definition) const override;

	ZRK_string source_turret;
	ZRK_string destination_turret;
	std::optional<ZRK_string> destination_barrel;
	ZRK_string source_model;
};

class VirtualBRMOperationAddEngine : public VirtualBRMOperation {
  public:
	VirtualBRMOperationAddEngine();
	void apply(polymodel* pm, model_read_results& results, virtual_brm_depth depth,
		const VirtualBRMDefinition& definition) const override;

	// Either the engine subsystem's name or the thruster bank (counted from 0).
	std::optional<ZRK_string> source_subsystem;
	int source_index = -1;
	std::optional<ZRK_string> destination_subsystem;
	std::optional<vec3d> move;
	ZRK_string source_model;
};

class VirtualBRMOperationAddGlowpoint : public VirtualBRMOperation {
  public:
	VirtualBRMOperationAddGlowpoint();
	void apply(polymodel* pm, model_read_results& results, virtual_brm_depth depth,
		const VirtualBRMDefinition& definition) const override;

	// Counted from 0.
	int source_bank = -1;
	ZRK_string destination_submodel;
	std::optional<vec3d> move;
	ZRK_string source_model;
};

class VirtualBRMOperationAddWeapons : public VirtualBRMOperation {
  public:
	VirtualBRMOperationAddWeapons();
	void apply(polymodel* pm, model_read_results& results, virtual_brm_depth depth,
		const VirtualBRMDefinition& definition) const override;

	// Counted from 0; a destination of -1 appends a bank.
	int source_bank = 0;
	int destination_bank = -1;
	// Gun banks, else missile banks.
	bool primary = true;
	ZRK_string source_model;
};

class VirtualBRMOperationAddDockPoint : public VirtualBRMOperation {
  public:
	VirtualBRMOperationAddDockPoint();
	void apply(polymodel* pm, model_read_results& results, virtual_brm_depth depth,
		const VirtualBRMDefinition& definition) const override;

	ZRK_string source_dock;
	std::optional<ZRK_string> new_name;
	// Source path name → new name, compared exactly; a name given twice keeps the first.
	ZRK_unordered_map<ZRK_string, ZRK_string> path_renames;
	std::optional<ZRK_string> parent_submodel;
	ZRK_string source_model;
};

class VirtualBRMOperationAddPath : public VirtualBRMOperation {
  public:
	VirtualBRMOperationAddPath();
	void apply(polymodel* pm, model_read_results& results, virtual_brm_depth depth,
		const VirtualBRMDefinition& definition) const override;

	ZRK_string source_path;
	std::optional<ZRK_string> new_name;
	// "<none>" (any case) empties the copy's parent.
	std::optional<ZRK_string> parent_submodel;
	ZRK_string source_model;
};

class VirtualBRMOperationChangeSubsystemData : public VirtualBRMOperation {
  public:
	VirtualBRMOperationChangeSubsystemData();
	void apply(polymodel* pm, model_read_results& results, virtual_brm_depth depth,
		const VirtualBRMDefinition& definition) const override;

	ZRK_string subsystem;
	std::optional<vec3d> position;
	std::optional<float> radius;
	std::optional<ZRK_string> properties;
	// Replace the property text, else append to it.
	bool replace_properties = true;
};

class VirtualBRMOperationChangeData : public VirtualBRMOperation {
  public:
	VirtualBRMOperationChangeData();
	void apply(polymodel* pm, model_read_results& results, virtual_brm_depth depth,
		const VirtualBRMDefinition& definition) const override;

	ZRK_string submodel;
	std::optional<vec3d> offset;
};

class VirtualBRMOperationHeaderData : public VirtualBRMOperation {
  public:
	VirtualBRMOperationHeaderData();
	void apply(polymodel* pm, model_read_results& results, virtual_brm_depth depth,
		const VirtualBRMDefinition& definition) const override;

	std::optional<float> radius;
	std::optional<std::pair<vec3d, vec3d>> bounding_box;
};

// ---------------------------------------------------------------------------------------------
// The declarations

struct VirtualBRMDefinition {
	ZRK_string name;
	ZRK_string base;
	ZRK_vector<std::unique_ptr<VirtualBRMOperation>> operations;
};

// Every declaration of each name, in reading order. Fixed after start-up.
extern virtual_name_map<ZRK_vector<VirtualBRMDefinition>> Virtual_brm_definitions;

// Operation keyword (compared exactly) → a function that makes the operation from the parse cursor.
using virtual_brm_operation_factory = std::function<std::unique_ptr<VirtualBRMOperation>()>;
const ZRK_unordered_map<ZRK_string, virtual_brm_operation_factory>& virtual_brm_operation_factories();

// Reads one table file into the declarations.
void parse_virtual_brm_table(const char* filename);
// Reads one entry; the cursor stands after "$BRM:".
void parse_virtual_brm_entry();
// The declarations of a name (any case), or null.
const ZRK_vector<VirtualBRMDefinition>* virtual_brm_find_definitions(const char* name);
// Forgets every declaration and every cached source (tests start clean with it).
void virtual_brms_reset();

// ---------------------------------------------------------------------------------------------
// Building

// One source model loaded for the operations of a build. It takes no model slot. When its last
// user lets go it is freed, except for what the built model took from it: the BSP data of the
// taken submodels, the bitmaps of the taken texture maps and of the taken glow banks.
struct polymodel_holder {
	polymodel_holder();
	~polymodel_holder();
	polymodel_holder(const polymodel_holder&) = delete;
	polymodel_holder& operator=(const polymodel_holder&) = delete;

	std::unique_ptr<polymodel> model;
	model_read_results results;
	ZRK_set<int> taken_textures;
	ZRK_set<int> taken_glow_banks;
	ZRK_set<int> taken_submodels;
	// Read from a .brm file; only such sources are shared through the cache.
	bool cacheable = false;
	bool loaded = false;
};

// Sources read from .brm files during the current top-level read, by name (any case).
extern virtual_name_map<std::shared_ptr<polymodel_holder>> VirtualBRMBuildCache;

// The loaded source model for an operation, or null after a warning.
std::shared_ptr<polymodel_holder> virtual_brm_get_source(const ZRK_string& name, virtual_brm_depth depth,
	const VirtualBRMDefinition& definition);

// Checked copy of a name into a 32-byte name field: a name that does not fit empties the field and
// is reported as a fatal error.
void virtual_brm_copy_name(char (&field)[NAME_LENGTH], const ZRK_string& name);
// The entry of the subsystem map whose name equals the name (any case), or end().
ZRK_unordered_map<ZRK_string, subsystem_source>::iterator virtual_brm_find_subsystem(
	ZRK_unordered_map<ZRK_string, subsystem_source>& subsystems, const ZRK_string& name);
