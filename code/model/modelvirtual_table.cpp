// The virtual model tables: "virtual_brms.tbl" and the modular "*-brm.tbm", read once at start-up
// into the list of declarations of each name, and the keys of every operation.

#include "model/modelvirtual.h"

#include "cfile/cfile.h"
#include "osapi/outwnd.h"
#include "parse/parselo.h"

#include <cctype>

virtual_name_map<ZRK_vector<VirtualBRMDefinition>> Virtual_brm_definitions;

size_t virtual_name_hash::operator()(const ZRK_string& name) const
{
	ZRK_string lower = name;
	for (char& c : lower) {
		c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
	}
	return std::hash<ZRK_string>()(lower);
}

bool virtual_name_equal::operator()(const ZRK_string& a, const ZRK_string& b) const
{
	if (a.size() != b.size()) {
		return false;
	}
	for (size_t i = 0; i < a.size(); ++i) {
		if (tolower(static_cast<unsigned char>(a[i])) != tolower(static_cast<unsigned char>(b[i]))) {
			return false;
		}
	}
	return true;
}

ZRK_string virtual_brm_depth_key(const char* name)
{
	ZRK_string key = name != nullptr ? name : "";
	for (char& c : key) {
		c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
	}
	return key;
}

namespace {

// Keywords are at most this long; a longer line is cut and then matches none of them.
constexpr int OPERATION_KEYWORD_LENGTH = 32;

template <typename T>
virtual_brm_operation_factory make_factory()
{
	return [] { return std::unique_ptr<VirtualBRMOperation>(new T()); };
}

ZRK_string read_line_string()
{
	ZRK_string value;
	stuff_string(value, F_NAME);
	return value;
}

ZRK_string read_file_name()
{
	ZRK_string value;
	stuff_string(value, F_FILESPEC);
	return value;
}

vec3d read_vector()
{
	vec3d value = vm_zero_vector;
	stuff_vec3d(&value);
	return value;
}

bool at_entry_end()
{
	return token_at_cursor("$BRM:") || token_at_cursor("#End");
}

} // namespace

const ZRK_unordered_map<ZRK_string, virtual_brm_operation_factory>& virtual_brm_operation_factories()
{
	// std::unordered_map<std::string, ...> hashes and compares the raw bytes: the keywords match
	// exactly, letter case included.
	static const ZRK_unordered_map<ZRK_string, virtual_brm_operation_factory> factories = {
		{"$Add Subobject:", make_factory<VirtualBRMOperationAddSubmodel>()},
		{"$Add Turret:", make_factory<VirtualBRMOperationAddTurret>()},
		{"$Add Engine:", make_factory<VirtualBRMOperationAddEngine>()},
		{"$Add Glowpoint:", make_factory<VirtualBRMOperationAddGlowpoint>()},
		{"$Add Weapon Bank:", make_factory<VirtualBRMOperationAddWeapons>()},
		{"$Add Dock Point:", make_factory<VirtualBRMOperationAddDockPoint>()},
		{"$Add Path:", make_factory<VirtualBRMOperationAddPath>()},
		{"$Rename Subobjects:", make_factory<VirtualBRMOperationRenameSubobjects>()},
		{"$Set Subsystem Data:", make_factory<VirtualBRMOperationChangeSubsystemData>()},
		{"$Set Subobject Data:", make_factory<VirtualBRMOperationChangeData>()},
		{"$Set Header Data:", make_factory<VirtualBRMOperationHeaderData>()},
	};
	return factories;
}

// ---------------------------------------------------------------------------------------------
// The keys of each operation, in the order the table gives them.

VirtualBRMOperationRenameSubobjects::VirtualBRMOperationRenameSubobjects()
{
	while (optional_string("+Replace:")) {
		const ZRK_string old_name = read_line_string();
		required_string("+With:");
		replacements[old_name] = read_line_string();
	}
}

ZRK_string VirtualBRMOperationRenameSubobjects::renamed(const ZRK_string& name) const
{
	const auto it = replacements.find(name);
	return it != replacements.end() ? it->second : name;
}

VirtualBRMOperationAddSubmodel::VirtualBRMOperationAddSubmodel()
{
	required_string("+BRM to Add:");
	source_model = read_file_name();
	required_string("+Source Subobject:");
	source_submodel = read_line_string();
	if (optional_string("+Copy Children:")) {
		stuff_boolean(&copy_children);
	}
	if (optional_string("+Copy Turrets:")) {
		stuff_boolean(&copy_turrets);
	}
	if (optional_string("+Copy Glowpoints:")) {
		stuff_boolean(&copy_glowpoints);
	}
	if (optional_string("$Rename Subobjects:")) {
		rename = std::make_unique<VirtualBRMOperationRenameSubobjects>();
	}
	required_string("+Destination Subobject:");
	destination_submodel = read_line_string();
}

VirtualBRMOperationAddTurret::VirtualBRMOperationAddTurret()
{
	required_string("+BRM to Add:");
	source_model = read_file_name();
	required_string("+Source Turret:");
	source_turret = read_line_string();
	required_string("+Destination Turret:");
	destination_turret = read_line_string();
	if (optional_string("+Destination Barrel:")) {
		destination_barrel = read_line_string();
	}
}

VirtualBRMOperationAddEngine::VirtualBRMOperationAddEngine()
{
	required_string("+BRM to Add:");
	source_model = read_file_name();
	if (required_string_either("+Source Engine:", "+Source Engine Subsystem:", true) == 0) {
		int number = 0;
		stuff_int(&number);
		source_index = number - 1;
	} else {
		source_subsystem = read_line_string();
	}
	if (optional_string("+Move Engine:")) {
		move = read_vector();
	}
	if (optional_string("+Destination Subsystem:")) {
		destination_subsystem = read_line_string();
	}
}

VirtualBRMOperationAddGlowpoint::VirtualBRMOperationAddGlowpoint()
{
	required_string("+BRM to Add:");
	source_model = read_file_name();
	required_string("+Source Glowpoint:");
	int number = 0;
	stuff_int(&number);
	source_bank = number - 1;
	if (optional_string("+Move Glowpoint:")) {
		move = read_vector();
	}
	required_string("+Destination Submodel:");
	destination_submodel = read_line_string();
}

VirtualBRMOperationAddWeapons::VirtualBRMOperationAddWeapons()
{
	required_string("+BRM to Add:");
	source_model = read_file_name();
	required_string("+Type:");
	primary = required_string_either("Primary", "Secondary", true) == 0;
	required_string("+Source Weapon Bank:");
	stuff_int(&source_bank);
	if (optional_string("+Destination Weapon Bank:")) {
		stuff_int(&destination_bank);
	}
}

VirtualBRMOperationAddDockPoint::VirtualBRMOperationAddDockPoint()
{
	required_string("+BRM to Add:");
	source_model = read_file_name();
	required_string("+Source Dock Point:");
	source_dock = read_line_string();
	if (optional_string("+Rename Dock Point:")) {
		new_name = read_line_string();
	}
	while (optional_string("+Rename Path:")) {
		required_string("+From:");
		ZRK_string from = read_line_string();
		required_string("+To:");
		path_renames.emplace(std::move(from), read_line_string());
	}
	if (optional_string("+Parent Submodel:")) {
		parent_submodel = read_line_string();
	}
}

VirtualBRMOperationAddPath::VirtualBRMOperationAddPath()
{
	required_string("+BRM to Add:");
	source_model = read_file_name();
	required_string("+Source Path:");
	source_path = read_line_string();
	if (optional_string("+Rename Path:")) {
		new_name = read_line_string();
	}
	if (optional_string("+Parent Submodel:")) {
		parent_submodel = read_line_string();
	}
}

VirtualBRMOperationChangeSubsystemData::VirtualBRMOperationChangeSubsystemData()
{
	required_string("+Subsystem:");
	subsystem = read_line_string();
	if (optional_string("+Set Position:")) {
		position = read_vector();
	}
	if (optional_string("+Set Radius:")) {
		float value = 0.0f;
		stuff_float(&value);
		radius = value;
	}
	ZRK_string text;
	if (optional_string("+Set Properties:")) {
		stuff_string(text, F_MULTITEXT);
		properties = text;
		replace_properties = true;
	} else if (optional_string("+Append Properties:")) {
		stuff_string(text, F_MULTITEXT);
		properties = text;
		replace_properties = false;
	}
}

VirtualBRMOperationChangeData::VirtualBRMOperationChangeData()
{
	required_string("+Submodel:");
	submodel = read_line_string();
	if (optional_string("+Set Offset:")) {
		offset = read_vector();
	}
}

VirtualBRMOperationHeaderData::VirtualBRMOperationHeaderData()
{
	if (optional_string("+Set Radius:")) {
		float value = 0.0f;
		stuff_float(&value);
		radius = value;
	}
	if (optional_string("$Set Bounding Box:")) {
		required_string("+Minimum:");
		const vec3d min = read_vector();
		required_string("+Maximum:");
		const vec3d max = read_vector();
		bounding_box = std::make_pair(min, max);
	}
}

// ---------------------------------------------------------------------------------------------
// Files and entries

void parse_virtual_brm_entry()
{
	const ZRK_string name = read_line_string();
	ZRK_vector<VirtualBRMDefinition>& list = Virtual_brm_definitions[name];
	list.emplace_back();
	// The list does not grow while its last entry is read, so this stays valid.
	VirtualBRMDefinition& definition = list.back();
	definition.name = name;

	required_string("+Base BRM:");
	definition.base = read_file_name();

	const auto& factories = virtual_brm_operation_factories();
	for (;;) {
		skip_white_space();
		char keyword[OPERATION_KEYWORD_LENGTH] = "";
		stuff_string(keyword, F_NAME, OPERATION_KEYWORD_LENGTH);

		const auto factory = factories.find(keyword);
		if (factory == factories.end()) {
			error_display(1, "Unknown operation type %s in virtual BRM %s!", keyword, name.c_str());
			list.pop_back();
			// The rest of the entry is of no use without the operation: resume at the next one.
			for (;;) {
				skip_white_space();
				if (at_end_of_text() || at_entry_end()) {
					break;
				}
				advance_to_eoln(nullptr);
			}
			return;
		}
		definition.operations.push_back(factory->second());

		skip_white_space();
		if (at_entry_end()) {
			return;
		}
	}
}

void parse_virtual_brm_table(const char* filename)
{
	try {
		read_file_text(filename, CF_TYPE_TABLES);
		rewind_parse();
		required_string("#Virtual BRMs");
		while (optional_string("$BRM:")) {
			parse_virtual_brm_entry();
		}
		required_string("#End");
	} catch (const parse::ParseException& e) {
		outwnd_log("TABLES: Unable to parse '%s'!  Error message = %s.\n", filename, e.what());
	}
}

void virtual_brms_init()
{
	// Read once per start-up; a second start-up in the same process reads afresh.
	virtual_brms_reset();
	if (cf_find_file_location("virtual_brms.tbl", CF_TYPE_TABLES).found) {
		parse_virtual_brm_table("virtual_brms.tbl");
	}
	parse_modular_table("*-brm.tbm", parse_virtual_brm_table);
}

const ZRK_vector<VirtualBRMDefinition>* virtual_brm_find_definitions(const char* name)
{
	if (name == nullptr) {
		return nullptr;
	}
	const auto it = Virtual_brm_definitions.find(name);
	return it != Virtual_brm_definitions.end() ? &it->second : nullptr;
}

void virtual_brms_reset()
{
	virtual_brm_clear_cache();
	Virtual_brm_definitions.clear();
}

bool virtual_brm_model_exists(const char* name)
{
	const ZRK_vector<VirtualBRMDefinition>* definitions = virtual_brm_find_definitions(name);
	if (definitions != nullptr && !definitions->empty()) {
		return true;
	}
	return name != nullptr && name[0] != '\0' && cf_find_file_location(name, CF_TYPE_MODELS).found;
}
