// --dump armor: the damage types by index and the armour types with their rules, codes and
// argument sources as stored.

#include "probe.h"

#include "ship/armor.h"
#include "ship/damage_types.h"

namespace {

json_t* int_array(const ZRK_vector<int>& values)
{
	json_t* array = json_array();
	for (int value : values) {
		json_array_append_new(array, json_integer(value));
	}
	return array;
}

json_t* float_array(const ZRK_vector<float>& values)
{
	json_t* array = json_array();
	for (float value : values) {
		json_array_append_new(array, json_real(static_cast<double>(value)));
	}
	return array;
}

json_t* rule_json(const armor_damage_rule& rule)
{
	json_t* entry = json_object();
	json_object_set_new(entry, "damage_type_index", json_integer(rule.damage_type_index));
	json_object_set_new(entry, "calculations", int_array(rule.calculations));
	json_object_set_new(entry, "arguments", float_array(rule.arguments));
	json_object_set_new(entry, "argument_sources", int_array(rule.argument_sources));
	json_object_set_new(entry, "shield_pierce_pct", json_real(static_cast<double>(rule.shield_pierce_pct)));
	json_object_set_new(entry, "piercing_start_pct", json_real(static_cast<double>(rule.piercing_start_pct)));
	json_object_set_new(entry, "piercing_type", json_integer(rule.piercing_type));
	json_object_set_new(entry, "difficulty_scale_type", json_integer(rule.difficulty_scale_type));
	return entry;
}

json_t* dump_armor()
{
	json_t* damage_types = json_array();
	for (const damage_type& type : Damage_type_list) {
		json_array_append_new(damage_types, json_string(type.name));
	}

	json_t* armors = json_array();
	for (const armor_type& armor : Armor_type_list) {
		json_t* entry = json_object();
		json_object_set_new(entry, "name", json_string(armor.name));
		json_object_set_new(entry, "flags", json_integer(armor.flags));
		json_t* rules = json_array();
		for (const armor_damage_rule& rule : armor.damage_type_entries) {
			json_array_append_new(rules, rule_json(rule));
		}
		json_object_set_new(entry, "damage_type_entries", rules);
		json_array_append_new(armors, entry);
	}

	json_t* result = json_object();
	json_object_set_new(result, "Damage_type_list", damage_types);
	json_object_set_new(result, "Armor_type_list", armors);
	return result;
}

probe::ProbeDump dump("armor", dump_armor);

} // namespace
