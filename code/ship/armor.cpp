// The armour table and the armour calculation every hit goes through.

#include "ship/armor.h"

#include "cfile/cfile.h"
#include "io/timer.h"
#include "mod_table/mod_table.h"
#include "object/collideweaponweapon.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "parse/parselo.h"
#include "ship/damage_types.h"
#include "utils/Random.h"

#include <strings.h>
#include <climits>
#include <cmath>
#include <cstring>

ZRK_vector<armor_type> Armor_type_list;

namespace {

bool Armor_inited = false;

struct named_value {
	const char* name;
	int value;
};

// In code order: the position of a name is its code.
const char* const Calculation_names[NUM_ARMOR_CALCULATIONS] = {"additive", "multiplicative", "exponential",
	"exponential base", "cutoff", "reverse cutoff", "instant cutoff", "instant reverse cutoff", "cap", "instant cap",
	"set", "load", "store", "random"};

const named_value Constant_names[] = {
	{"base damage", ARMOR_CONSTANT_BASE_DAMAGE},
	{"current damage", ARMOR_CONSTANT_CURRENT_DAMAGE},
	{"difficulty factor", ARMOR_CONSTANT_DIFFICULTY_FACTOR},
	{"random", ARMOR_CONSTANT_RANDOM},
	{"pi", ARMOR_CONSTANT_PI},
};

const named_value Piercing_type_names[] = {
	{"none", ARMOR_PIERCING_NONE},
	{"default", ARMOR_PIERCING_DEFAULT},
	{"retail", ARMOR_PIERCING_RETAIL},
};

const named_value Difficulty_scale_names[] = {
	{"first", ARMOR_DIFFICULTY_SCALE_FIRST},
	{"last", ARMOR_DIFFICULTY_SCALE_LAST},
	{"manual", ARMOR_DIFFICULTY_SCALE_MANUAL},
};

template <size_t N>
int named_lookup(const named_value (&table)[N], const char* name, int missing)
{
	if (name == nullptr) {
		return missing;
	}
	for (const named_value& entry : table) {
		if (strcasecmp(entry.name, name) == 0) {
			return entry.value;
		}
	}
	return missing;
}

const armor_damage_rule* find_rule(const armor_type& armor, int damage_type_index)
{
	if (damage_type_index < 0) {
		return nullptr;
	}
	for (const armor_damage_rule& rule : armor.damage_type_entries) {
		if (rule.damage_type_index == damage_type_index) {
			return &rule;
		}
	}
	return nullptr;
}

// Beam damage is applied every frame: per-frame values are scaled from the table's per-170 ms unit.
bool scales_with_beam_frames(int code)
{
	switch (code) {
	case ARMOR_CALC_ADDITIVE:
	case ARMOR_CALC_CUTOFF:
	case ARMOR_CALC_REVERSE_CUTOFF:
	case ARMOR_CALC_INSTANT_CUTOFF:
	case ARMOR_CALC_INSTANT_REVERSE_CUTOFF:
	case ARMOR_CALC_CAP:
	case ARMOR_CALC_INSTANT_CAP:
	case ARMOR_CALC_SET:
	case ARMOR_CALC_RANDOM:
		return true;
	default:
		return false;
	}
}

// floor(value) as a slot number. A value that has no int form (NaN, infinite or beyond the int
// range) is reported as the nearest int, which is never a valid slot.
int slot_from_value(float value)
{
	const float floored = std::floor(value);
	if (std::isnan(floored)) {
		return INT_MIN;
	}
	if (floored >= static_cast<float>(INT_MAX)) {
		return INT_MAX;
	}
	if (floored <= static_cast<float>(INT_MIN)) {
		return INT_MIN;
	}
	return static_cast<int>(floored);
}

float collision_armor_damage(int armor_index, float damage, int damage_type_index, float mult)
{
	if (armor_index < 0 || static_cast<size_t>(armor_index) >= Armor_type_list.size()) {
		return damage * mult;
	}
	return armor_type_get_damage(Armor_type_list[static_cast<size_t>(armor_index)], damage, damage_type_index, mult,
		false);
}

// The value of one calculation: "+Stored Value:" (a slot), "+Constant:" (a named constant) or the
// required "+Value:". Out-of-range slots and unknown constants are the data author's to fix, and
// fall back to the value 0.
void parse_calculation_argument(float& argument, int& source)
{
	argument = 0.0f;
	source = ARMOR_ARGUMENT_VALUE;
	if (optional_string("+Stored Value:")) {
		int slot = 0;
		stuff_int(&slot);
		if (slot >= 0 && slot < ARMOR_SAVED_SLOTS) {
			source = slot;
		} else {
			dialogs_report_error(LOCATION,
				"+Stored Value: is out of range. Should be between 0 and %i. Read: %i, Using value 0.",
				ARMOR_SAVED_SLOTS - 1, slot);
		}
	} else if (optional_string("+Constant:")) {
		char constant[NAME_LENGTH];
		stuff_string(constant, F_NAME, NAME_LENGTH);
		const int value = armor_constant_lookup(constant);
		if (value != -2) {
			source = value;
		} else {
			dialogs_report_error(LOCATION, "Invalid +Constant: name, '%s'. Using value 0.", constant);
		}
	} else {
		required_string("+Value:");
		stuff_float(&argument);
	}
}

// The value line of a calculation whose name is unknown, read so the block goes on after it.
void skip_calculation_argument()
{
	if (optional_string("+Stored Value:")) {
		int ignored = 0;
		stuff_int(&ignored);
	} else if (optional_string("+Constant:")) {
		char ignored[NAME_LENGTH];
		stuff_string(ignored, F_NAME, NAME_LENGTH);
	} else {
		required_string("+Value:");
		float ignored = 0.0f;
		stuff_float(&ignored);
	}
}

void armor_type_parse_damage_types(armor_type& armor)
{
	required_string("$Damage Type:");
	do {
		char type_name[NAME_LENGTH];
		stuff_string(type_name, F_NAME, NAME_LENGTH);
		armor_damage_rule rule;
		rule.damage_type_index = damage_type_find_or_add(type_name);
		bool has_settings = false;

		while (optional_string("+Calculation:")) {
			char calculation[NAME_LENGTH];
			stuff_string(calculation, F_NAME, NAME_LENGTH);
			const int code = armor_calculation_lookup(calculation);
			if (code < 0) {
				dialogs_report_warning(LOCATION, "Armor '%s': Armor calculation type '%s' is invalid, and has been skipped",
					armor.name, calculation);
				skip_calculation_argument();
				continue;
			}
			has_settings = true;
			rule.calculations.push_back(code);
			float argument = 0.0f;
			int source = ARMOR_ARGUMENT_VALUE;
			parse_calculation_argument(argument, source);
			rule.arguments.push_back(argument);
			rule.argument_sources.push_back(source);
		}

		if (optional_string("+Shield Piercing Percentage:")) {
			has_settings = true;
			float pct = 0.0f;
			stuff_float(&pct);
			rule.shield_pierce_pct = pct > 1.0f ? 1.0f : (pct < 0.0f ? 0.0f : pct);
		}
		if (optional_string("+Weapon Piercing Effect Start Limit:")) {
			has_settings = true;
			float limit = 0.0f;
			stuff_float(&limit);
			limit = limit > 100.0f ? 100.0f : (limit < 0.0f ? 0.0f : limit);
			rule.piercing_start_pct = limit / 100.0f;
		}
		if (optional_string("+Weapon Piercing Type:")) {
			has_settings = true;
			char type[NAME_LENGTH];
			stuff_string(type, F_NAME, NAME_LENGTH);
			rule.piercing_type = armor_piercing_type_lookup(type);
		}
		if (optional_string("+Difficulty Scale Type:")) {
			has_settings = true;
			char scale[NAME_LENGTH];
			stuff_string(scale, F_NAME, NAME_LENGTH);
			const int value = armor_difficulty_scale_lookup(scale);
			if (value >= 0) {
				rule.difficulty_scale_type = value;
			} else {
				dialogs_report_error(
					LOCATION, "Invalid +Difficulty Scale Type: name: '%s'. Reverting to default behavior.", scale);
				rule.difficulty_scale_type = ARMOR_DIFFICULTY_SCALE_FIRST;
			}
		}

		// A block with nothing in it only names the damage type.
		if (has_settings) {
			if (rule.calculations.size() != rule.arguments.size()) {
				dialogs_report_warning(LOCATION,
					"Armor '%s', damage type %zu: Armor has a different number of calculation types than arguments "
					"(%zu, %zu)",
					armor.name, armor.damage_type_entries.size(), rule.calculations.size(), rule.arguments.size());
			}
			armor.damage_type_entries.push_back(rule);
		}
	} while (optional_string("$Damage Type:"));
}

void armor_type_parse_entry()
{
	required_string("$Name:");
	char name[NAME_LENGTH];
	stuff_string(name, F_NAME, NAME_LENGTH);
	armor_type armor(name);

	armor_type_parse_damage_types(armor);

	if (optional_string("$Flags:")) {
		ZRK_vector<ZRK_string> flags;
		stuff_string_list(flags);
		for (const ZRK_string& flag : flags) {
			if (strcasecmp(flag.c_str(), "ignore subsystem armor") == 0) {
				armor.flags |= ARMOR_FLAG_IGNORE_SUBSYSTEM_ARMOR;
			}
		}
	}

	Armor_type_list.push_back(armor);
}

} // namespace

armor_damage_rule::armor_damage_rule() : piercing_start_pct(Shield_skip_damage_threshold) {}

armor_type::armor_type(const char* type_name)
{
	const char* source = type_name != nullptr ? type_name : "";
	const size_t length = strlen(source);
	const size_t kept = length < sizeof(name) - 1 ? length : sizeof(name) - 1;
	if (length > kept) {
		dialogs_report_warning(
			LOCATION, "Armor name %s is %zu characters too long, and will be truncated", source, length - kept);
	}
	memcpy(name, source, kept);
	name[kept] = '\0';
}

float armor_type_get_damage(const armor_type& armor, float damage, int damage_type_index, float difficulty_factor,
	bool is_beam)
{
	const armor_damage_rule* rule = find_rule(armor, damage_type_index);
	if (rule == nullptr) {
		return damage * difficulty_factor;
	}

	float slots[ARMOR_SAVED_SLOTS] = {};
	float d = rule->difficulty_scale_type == ARMOR_DIFFICULTY_SCALE_FIRST ? damage * difficulty_factor : damage;
	const float base = d;

	for (size_t j = 0; j < rule->calculations.size(); ++j) {
		const int code = rule->calculations[j];
		const int source = j < rule->argument_sources.size() ? rule->argument_sources[j] : ARMOR_ARGUMENT_VALUE;

		float v = 0.0f;
		if (source >= 0 && source < ARMOR_SAVED_SLOTS) {
			v = slots[source];
		} else {
			switch (source) {
			case ARMOR_ARGUMENT_VALUE:
				v = j < rule->arguments.size() ? rule->arguments[j] : 0.0f;
				break;
			case ARMOR_CONSTANT_BASE_DAMAGE:
				v = base;
				break;
			case ARMOR_CONSTANT_CURRENT_DAMAGE:
				v = d;
				break;
			case ARMOR_CONSTANT_DIFFICULTY_FACTOR:
				v = difficulty_factor;
				break;
			case ARMOR_CONSTANT_RANDOM:
				v = random_float01();
				break;
			case ARMOR_CONSTANT_PI:
				v = 3.1415927f;
				break;
			default:
				v = 0.0f;
				break;
			}
		}

		if (is_beam && scales_with_beam_frames(code)) {
			v = Frametime * 1000.0f * v / 170.0f;
		}

		bool stop = false;
		switch (code) {
		case ARMOR_CALC_ADDITIVE:
			d += v;
			break;
		case ARMOR_CALC_MULTIPLICATIVE:
			d *= v;
			break;
		case ARMOR_CALC_EXPONENTIAL:
			d = std::pow(d, v);
			break;
		case ARMOR_CALC_EXPONENTIAL_BASE:
			d = std::pow(v, d);
			break;
		case ARMOR_CALC_CUTOFF:
			if (v > d) {
				d = 0.0f;
			}
			break;
		case ARMOR_CALC_REVERSE_CUTOFF:
			if (d > v) {
				d = 0.0f;
			}
			break;
		case ARMOR_CALC_INSTANT_CUTOFF:
			if (v > d) {
				d = 0.0f;
				stop = true;
			}
			break;
		case ARMOR_CALC_INSTANT_REVERSE_CUTOFF:
			if (d > v) {
				d = 0.0f;
				stop = true;
			}
			break;
		case ARMOR_CALC_CAP:
			d = v < d ? v : d;
			break;
		case ARMOR_CALC_INSTANT_CAP:
			if (d > v) {
				d = v;
				stop = true;
			}
			break;
		case ARMOR_CALC_SET:
			d = v;
			break;
		case ARMOR_CALC_LOAD:
		case ARMOR_CALC_STORE: {
			// The table's names and the messages' names of these two are crossed on purpose: tables
			// and their authors know "load" as the one that saves.
			const bool saves = code == ARMOR_CALC_LOAD;
			if (source != ARMOR_ARGUMENT_VALUE) {
				if (saves) {
					dialogs_report_warning(LOCATION,
						"Cannot use +Stored Value: or +Constant: with +Store:, that would be bad. Skipping calculation.");
				} else {
					dialogs_report_warning(LOCATION,
						"Cannot use +Stored Value: or +Constant: with +Load:, that would be bad. Skipping calculation.");
				}
				break;
			}
			const int slot = slot_from_value(v);
			if (slot < 0 || slot >= ARMOR_SAVED_SLOTS) {
				if (saves) {
					dialogs_report_warning(LOCATION,
						"+Value: for +Store: calculation out of range. Should be between 0 and %i. Read: %i, Skipping "
						"calculation.",
						ARMOR_SAVED_SLOTS - 1, slot);
				} else {
					dialogs_report_warning(LOCATION,
						"+Value: for +Load: calculation out of range. Should be between 0 and %i. Read: %i, Skipping "
						"calculation.",
						ARMOR_SAVED_SLOTS - 1, slot);
				}
				break;
			}
			if (saves) {
				slots[slot] = d;
			} else {
				d = slots[slot];
			}
			break;
		}
		case ARMOR_CALC_RANDOM: {
			const float r = random_float01();
			d = d > v ? v + (d - v) * r : d + (v - d) * r;
			break;
		}
		default:
			break;
		}
		if (stop) {
			break;
		}
	}

	if (rule->difficulty_scale_type == ARMOR_DIFFICULTY_SCALE_LAST) {
		d *= difficulty_factor;
	}
	// Powers overflow to infinity or give NaN, which no comparison catches; neither is a damage.
	if (!std::isfinite(d) || d < 0.0f) {
		return 0.0f;
	}
	return d;
}

float armor_type_get_shield_pierce_pct(const armor_type& armor, int damage_type_index)
{
	const armor_damage_rule* rule = find_rule(armor, damage_type_index);
	return rule != nullptr ? rule->shield_pierce_pct : 0.0f;
}

int armor_type_get_piercing_type(const armor_type& armor, int damage_type_index)
{
	const armor_damage_rule* rule = find_rule(armor, damage_type_index);
	return rule != nullptr ? rule->piercing_type : 0;
}

float armor_type_get_piercing_limit(const armor_type& armor, int damage_type_index)
{
	const armor_damage_rule* rule = find_rule(armor, damage_type_index);
	return rule != nullptr ? rule->piercing_start_pct : 0.0f;
}

int armor_type_lookup(const char* name)
{
	if (name == nullptr) {
		return -1;
	}
	for (size_t i = 0; i < Armor_type_list.size(); ++i) {
		if (strcasecmp(Armor_type_list[i].name, name) == 0) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

int armor_calculation_lookup(const char* name)
{
	if (name == nullptr) {
		return -1;
	}
	for (int code = 0; code < NUM_ARMOR_CALCULATIONS; ++code) {
		if (strcasecmp(Calculation_names[code], name) == 0) {
			return code;
		}
	}
	return -1;
}

int armor_constant_lookup(const char* name)
{
	return named_lookup(Constant_names, name, -2);
}

int armor_difficulty_scale_lookup(const char* name)
{
	return named_lookup(Difficulty_scale_names, name, -1);
}

int armor_piercing_type_lookup(const char* name)
{
	return named_lookup(Piercing_type_names, name, ARMOR_PIERCING_RETAIL);
}

void armor_table_parse_file(const char* filename)
{
	// A broken table loses the rest of its own file, not the armour types read before.
	try {
		read_file_text(filename, CF_TYPE_TABLES);
		rewind_parse();

		while (optional_string("#Armor Type")) {
			while (required_string_either("#End", "$Name:") == 1) {
				armor_type_parse_entry();
			}
			required_string("#End");
		}
	} catch (const parse::ParseException& e) {
		outwnd_log("TABLES: Unable to parse '%s'!  Error message = %s.\n", filename, e.what());
	}
}

void armor_table_init()
{
	if (Armor_inited) {
		return;
	}
	armor_table_parse_file("armor.tbl");
	parse_modular_table("*-amr.tbm", armor_table_parse_file);
	Armor_inited = true;
}

void armor_init()
{
	armor_table_init();
	collide_weapon_seam::armor_type_get_damage = collision_armor_damage;
}

void armor_reset()
{
	Armor_type_list.clear();
	Armor_inited = false;
}
