#pragma once
// Armour types: per damage type, a short program of calculations that turns an incoming damage
// amount into the damage applied, with piercing and difficulty settings. Read from "armor.tbl"
// and "*-amr.tbm" at start-up; the damage code asks them for every hit.

#include "globalincs/types.h"

// Calculation codes; the position of a name in the table's list of calculation names is its code.
enum armor_calculation : int {
	ARMOR_CALC_ADDITIVE = 0,
	ARMOR_CALC_MULTIPLICATIVE = 1,
	ARMOR_CALC_EXPONENTIAL = 2,
	ARMOR_CALC_EXPONENTIAL_BASE = 3,
	ARMOR_CALC_CUTOFF = 4,
	ARMOR_CALC_REVERSE_CUTOFF = 5,
	ARMOR_CALC_INSTANT_CUTOFF = 6,
	ARMOR_CALC_INSTANT_REVERSE_CUTOFF = 7,
	ARMOR_CALC_CAP = 8,
	ARMOR_CALC_INSTANT_CAP = 9,
	ARMOR_CALC_SET = 10,
	// "load" saves the current damage into a slot, "store" brings a slot back.
	ARMOR_CALC_LOAD = 11,
	ARMOR_CALC_STORE = 12,
	ARMOR_CALC_RANDOM = 13,
	NUM_ARMOR_CALCULATIONS = 14,
};

// Argument sources besides the saved slots 0 to ARMOR_SAVED_SLOTS - 1.
constexpr int ARMOR_ARGUMENT_VALUE = -1;
constexpr int ARMOR_CONSTANT_BASE_DAMAGE = -3;
constexpr int ARMOR_CONSTANT_CURRENT_DAMAGE = -4;
constexpr int ARMOR_CONSTANT_DIFFICULTY_FACTOR = -5;
constexpr int ARMOR_CONSTANT_RANDOM = -6;
constexpr int ARMOR_CONSTANT_PI = -7;
// The slots "load" saves into, all 0 at the start of every calculation.
constexpr int ARMOR_SAVED_SLOTS = 8;

// Weapon piercing effect types.
constexpr int ARMOR_PIERCING_NONE = 0;
constexpr int ARMOR_PIERCING_DEFAULT = 1;
constexpr int ARMOR_PIERCING_RETAIL = 2;

// When the difficulty factor applies: before the calculations, after them, or only through the
// constant "difficulty factor".
constexpr int ARMOR_DIFFICULTY_SCALE_FIRST = 0;
constexpr int ARMOR_DIFFICULTY_SCALE_LAST = 1;
constexpr int ARMOR_DIFFICULTY_SCALE_MANUAL = 2;

// Armour flag bits.
constexpr int ARMOR_FLAG_IGNORE_SUBSYSTEM_ARMOR = 1;

// The rules of one armour for one damage type.
struct armor_damage_rule {
	int damage_type_index = -1;
	ZRK_vector<int> calculations;
	// One value per calculation ("+Value:", else 0).
	ZRK_vector<float> arguments;
	// One per calculation: ARMOR_ARGUMENT_VALUE, a saved slot, or an ARMOR_CONSTANT_*.
	ZRK_vector<int> argument_sources;
	// Fraction 0..1 of the damage that passes the shield.
	float shield_pierce_pct = 0.0f;
	// Fraction 0..1 at which the weapon piercing effect starts; defaults to the game setting.
	float piercing_start_pct;
	int piercing_type = -1;
	int difficulty_scale_type = ARMOR_DIFFICULTY_SCALE_FIRST;

	armor_damage_rule();
};

struct armor_type {
	char name[NAME_LENGTH] = "";
	ZRK_vector<armor_damage_rule> damage_type_entries;
	int flags = 0;

	// Keeps the first 31 characters of the name; a longer one is cut with a warning.
	explicit armor_type(const char* type_name);
};

// Every armour type in table order; an armour type is referred to by its index (-1 = none).
extern ZRK_vector<armor_type> Armor_type_list;

// The damage of one hit after the armour: the difficulty factor alone when the armour has no rule
// for the damage type, else the rule's calculations. Never negative and never NaN or infinite.
float armor_type_get_damage(const armor_type& armor, float damage, int damage_type_index, float difficulty_factor,
	bool is_beam);
// The rule's settings for a damage type; 0 when the index is negative or the armour has no rule.
float armor_type_get_shield_pierce_pct(const armor_type& armor, int damage_type_index);
int armor_type_get_piercing_type(const armor_type& armor, int damage_type_index);
float armor_type_get_piercing_limit(const armor_type& armor, int damage_type_index);

// Index of the first armour type of that name (any letter case), -1 if none.
int armor_type_lookup(const char* name);

// The names the table reader accepts (any letter case).
int armor_calculation_lookup(const char* name);       // the code, -1 if unknown
int armor_constant_lookup(const char* name);          // the source value, -2 if unknown
int armor_difficulty_scale_lookup(const char* name);  // -1 if unknown
int armor_piercing_type_lookup(const char* name);     // ARMOR_PIERCING_RETAIL if unknown

// Reads one armour table file and appends its armour types; a missing or broken file keeps what
// was read and is logged.
void armor_table_parse_file(const char* filename);
// Reads "armor.tbl" and every "*-amr.tbm", once per run.
void armor_table_init();
// The start-up step "Initializing armors": the armour table, and the armour hook of the weapon
// collision responses.
void armor_init();
// Forgets every armour type and allows the tables to be read again (between tests).
void armor_reset();
