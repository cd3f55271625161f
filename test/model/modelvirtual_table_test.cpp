// The virtual model tables: every operation with its keys and defaults, declarations kept per name
// in reading order across files, the exact operation keywords, and bad entries with the messages
// they give and what of the table survives them.

#include "modelvirtual_fixture.h"

#include <iterator>
#include <string>
#include <vector>

namespace {

using test::VirtualModelTest;

class VirtualTable : public VirtualModelTest {
  protected:
	size_t declarations(const char* name)
	{
		const auto* list = virtual_brm_find_definitions(name);
		return list != nullptr ? list->size() : 0;
	}

	template <typename T>
	const T* operation(const char* name, size_t definition, size_t index)
	{
		const auto* list = virtual_brm_find_definitions(name);
		if (list == nullptr || definition >= list->size() || index >= (*list)[definition].operations.size()) {
			return nullptr;
		}
		return dynamic_cast<const T*>((*list)[definition].operations[index].get());
	}
};

TEST_F(VirtualTable, ReadsEveryOperationWithItsKeysAndDefaults)
{
	write_table(table(entry("Gunship.brm", "base.brm",
		"$Add Subobject:\n"
		"+BRM to Add: donor.brm\n"
		"+Source Subobject: pod\n"
		"+Copy Children: NO\n"
		"+Copy Turrets: YES\n"
		"$Rename Subobjects:\n"
		"+Replace: pod\n+With: first\n"
		"+Replace: POD\n+With: second\n"
		"+Destination Subobject: hull\n"
		"$Add Subobject:\n"
		"+BRM to Add: donor.brm\n"
		"+Source Subobject: turret\n"
		"+Destination Subobject: hull\n"
		"$Add Turret:\n"
		"+BRM to Add: donor.brm\n"
		"+Source Turret: turret\n"
		"+Destination Turret: left\n"
		"+Destination Barrel: right\n"
		"$Add Engine:\n"
		"+BRM to Add: donor.brm\n"
		"+Source Engine: 3\n"
		"+Move Engine: 1, 2, 3\n"
		"$Add Engine:\n"
		"+BRM to Add: donor.brm\n"
		"+Source Engine Subsystem: booster engine\n"
		"+Destination Subsystem: engine\n"
		"$Add Glowpoint:\n"
		"+BRM to Add: donor.brm\n"
		"+Source Glowpoint: 2\n"
		"+Destination Submodel: hull\n"
		"$Add Weapon Bank:\n"
		"+BRM to Add: donor.brm\n"
		"+Type: Secondary\n"
		"+Source Weapon Bank: 0\n"
		"$Add Weapon Bank:\n"
		"+BRM to Add: donor.brm\n"
		"+Type: Primary\n"
		"+Source Weapon Bank: 1\n"
		"+Destination Weapon Bank: 0\n"
		"$Add Dock Point:\n"
		"+BRM to Add: donor.brm\n"
		"+Source Dock Point: cargo\n"
		"+Rename Dock Point: Cargo Two\n"
		"+Rename Path:\n+From: $dock-cargo\n+To: $first\n"
		"+Rename Path:\n+From: $dock-cargo\n+To: $second\n"
		"+Parent Submodel: hull\n"
		"$Add Path:\n"
		"+BRM to Add: donor.brm\n"
		"+Source Path: $lone\n"
		"+Parent Submodel: <none>\n"
		"$Set Subsystem Data:\n"
		"+Subsystem: radar\n"
		"+Set Radius: 4.5\n"
		"+Append Properties: $fov=90\n$end_multi_text\n"
		"$Set Subobject Data:\n"
		"+Submodel: left\n"
		"$Set Header Data:\n")));
	read_tables();

	ASSERT_EQ(declarations("gunship.BRM"), 1u) << "names are found in any letter case";
	const VirtualBRMDefinition& def = virtual_brm_find_definitions("gunship.brm")->front();
	EXPECT_EQ(def.name, "Gunship.brm");
	EXPECT_EQ(def.base, "base.brm");
	ASSERT_EQ(def.operations.size(), 13u);

	const auto* add = operation<VirtualBRMOperationAddSubmodel>("gunship.brm", 0, 0);
	ASSERT_NE(add, nullptr);
	EXPECT_EQ(add->source_model, "donor.brm");
	EXPECT_EQ(add->source_submodel, "pod");
	EXPECT_EQ(add->destination_submodel, "hull");
	EXPECT_FALSE(add->copy_children);
	EXPECT_TRUE(add->copy_turrets);
	EXPECT_FALSE(add->copy_glowpoints);
	ASSERT_NE(add->rename, nullptr);
	EXPECT_EQ(add->rename->replacements.size(), 1u) << "old names are compared without case";
	EXPECT_EQ(add->rename->renamed("Pod"), "second") << "the last new name of an old name holds";
	const auto* defaults = operation<VirtualBRMOperationAddSubmodel>("gunship.brm", 0, 1);
	ASSERT_NE(defaults, nullptr);
	EXPECT_TRUE(defaults->copy_children);
	EXPECT_FALSE(defaults->copy_turrets);
	EXPECT_EQ(defaults->rename, nullptr);

	const auto* turret = operation<VirtualBRMOperationAddTurret>("gunship.brm", 0, 2);
	ASSERT_NE(turret, nullptr);
	EXPECT_EQ(turret->destination_turret, "left");
	EXPECT_EQ(turret->destination_barrel.value_or(""), "right");

	const auto* by_number = operation<VirtualBRMOperationAddEngine>("gunship.brm", 0, 3);
	ASSERT_NE(by_number, nullptr);
	EXPECT_EQ(by_number->source_index, 2) << "engines are numbered from 1 in the table";
	EXPECT_FALSE(by_number->source_subsystem);
	ASSERT_TRUE(by_number->move);
	EXPECT_FLOAT_EQ(by_number->move->z, 3.0f);
	const auto* by_name = operation<VirtualBRMOperationAddEngine>("gunship.brm", 0, 4);
	ASSERT_NE(by_name, nullptr);
	EXPECT_EQ(by_name->source_subsystem.value_or(""), "booster engine");
	EXPECT_EQ(by_name->destination_subsystem.value_or(""), "engine");

	const auto* glow = operation<VirtualBRMOperationAddGlowpoint>("gunship.brm", 0, 5);
	ASSERT_NE(glow, nullptr);
	EXPECT_EQ(glow->source_bank, 1);
	EXPECT_FALSE(glow->move);

	const auto* secondary = operation<VirtualBRMOperationAddWeapons>("gunship.brm", 0, 6);
	ASSERT_NE(secondary, nullptr);
	EXPECT_FALSE(secondary->primary);
	EXPECT_EQ(secondary->destination_bank, -1) << "no destination appends a bank";
	const auto* primary = operation<VirtualBRMOperationAddWeapons>("gunship.brm", 0, 7);
	ASSERT_NE(primary, nullptr);
	EXPECT_TRUE(primary->primary);
	EXPECT_EQ(primary->source_bank, 1) << "weapon banks are numbered from 0";
	EXPECT_EQ(primary->destination_bank, 0);

	const auto* dock = operation<VirtualBRMOperationAddDockPoint>("gunship.brm", 0, 8);
	ASSERT_NE(dock, nullptr);
	EXPECT_EQ(dock->new_name.value_or(""), "Cargo Two");
	ASSERT_EQ(dock->path_renames.size(), 1u);
	EXPECT_EQ(dock->path_renames.at("$dock-cargo"), "$first") << "the first new name of a path holds";
	EXPECT_EQ(dock->parent_submodel.value_or(""), "hull");

	const auto* path = operation<VirtualBRMOperationAddPath>("gunship.brm", 0, 9);
	ASSERT_NE(path, nullptr);
	EXPECT_EQ(path->parent_submodel.value_or(""), "<none>");
	EXPECT_FALSE(path->new_name);

	const auto* subsystem = operation<VirtualBRMOperationChangeSubsystemData>("gunship.brm", 0, 10);
	ASSERT_NE(subsystem, nullptr);
	EXPECT_FALSE(subsystem->position);
	EXPECT_FLOAT_EQ(subsystem->radius.value_or(0.0f), 4.5f);
	EXPECT_FALSE(subsystem->replace_properties);
	EXPECT_NE(subsystem->properties.value_or("").find("$fov=90"), std::string::npos);

	const auto* data = operation<VirtualBRMOperationChangeData>("gunship.brm", 0, 11);
	ASSERT_NE(data, nullptr);
	EXPECT_FALSE(data->offset);
	const auto* header = operation<VirtualBRMOperationHeaderData>("gunship.brm", 0, 12);
	ASSERT_NE(header, nullptr) << "a header operation followed by nothing changes nothing";
	EXPECT_FALSE(header->radius);
	EXPECT_FALSE(header->bounding_box);
	EXPECT_TRUE(presenter->boxes.empty()) << presenter->boxes.front().message;
}

TEST_F(VirtualTable, DeclarationsOfANameAreKeptInReadingOrderAcrossFiles)
{
	write_table(table(entry("twin.brm", "first.brm", "$Set Header Data:\n+Set Radius: 1\n") +
					  entry("TWIN.brm", "second.brm", "$Set Header Data:\n+Set Radius: 2\n")));
	write_table(table(entry("Twin.BRM", "third.brm", "$Set Header Data:\n+Set Radius: 3\n")), "extra-brm.tbm");
	write_table(table(entry("other.brm", "x.brm", "$Set Header Data:\n")), "other-brm.tbm");
	read_tables();

	const auto* list = virtual_brm_find_definitions("twin.brm");
	ASSERT_NE(list, nullptr);
	std::vector<std::string> bases;
	for (const auto& def : *list) {
		bases.push_back(def.base);
	}
	EXPECT_EQ(bases, (std::vector<std::string>{"first.brm", "second.brm", "third.brm"}));
	EXPECT_EQ(declarations("other.brm"), 1u);
}

struct BadTable {
	std::string what;
	std::string text;
	std::string message;
	// Declarations of "good.brm" and "bad.brm" that survive.
	size_t good;
	size_t bad;
	// The file is abandoned (the debug log names it); what was read of "bad.brm" stays.
	bool abandoned;
};

TEST_F(VirtualTable, BadEntriesAreReportedAndTheRestOfTheTableIsRead)
{
	const std::string good = "$BRM: good.brm\n+Base BRM: base.brm\n$Set Header Data:\n";
	const std::string bad = "$BRM: bad.brm\n+Base BRM: base.brm\n";
	// The keyword is read into 32 bytes: a longer line is cut and then matches nothing.
	const std::string long_line = "$Set Header Data:" + std::string(20, ' ') + "x";
	const BadTable cases[] = {
		{"a keyword in other letter case", bad + "$add subobject:\n+BRM to Add: x\n",
			"Unknown operation type $add subobject: in virtual BRM bad.brm!", 2, 0, false},
		{"text after the keyword", bad + "$Set Header Data: now\n+Set Radius: 4\n",
			"Unknown operation type $Set Header Data: now in virtual BRM bad.brm!", 2, 0, false},
		{"a keyword line longer than a keyword can be", bad + long_line + "\n",
			"Unknown operation type " + long_line.substr(0, 31) + " in virtual BRM bad.brm!", 2, 0, false},
		{"both property keys: the second is read as the next keyword",
			bad + "$Set Subsystem Data:\n+Subsystem: radar\n+Set Properties: a\n$end_multi_text\n"
				  "+Append Properties: b\n$end_multi_text\n",
			"Unknown operation type +Append Properties: b in virtual BRM bad.brm!", 2, 0, false},
		{"an empty base name", "$BRM: bad.brm\n+Base BRM:\n$Set Header Data:\n",
			"A file name was expected but no name was supplied!", 2, 1, false},
		{"a weapon bank type that is neither",
			bad + "$Set Header Data:\n$Add Weapon Bank:\n+BRM to Add: x.brm\n+Type: Tertiary\n"
				  "+Source Weapon Bank: 0\n",
			"Required token = [Primary] or [Secondary], found [Tertiary].", 1, 1, true},
		{"an operation without its required key",
			bad + "$Set Header Data:\n$Set Subobject Data:\n+Set Offset: 1 2 3\n",
			"Missing required token: [+Submodel:]. Found [+Set Offset: 1 2 3] instead.", 1, 1, true},
	};
	for (size_t i = 0; i < std::size(cases); ++i) {
		write_table(table(good + cases[i].text + good), "case" + std::to_string(i) + ".tbl");
	}
	start();
	for (size_t i = 0; i < std::size(cases); ++i) {
		const BadTable& c = cases[i];
		SCOPED_TRACE(c.what);
		const std::string file = "case" + std::to_string(i) + ".tbl";
		virtual_brms_reset();
		presenter->boxes.clear();
		parse_virtual_brm_table(file.c_str());
		EXPECT_TRUE(box_contains(c.message)) << (presenter->boxes.empty() ? "" : presenter->boxes.front().message);
		EXPECT_EQ(declarations("good.brm"), c.good);
		EXPECT_EQ(declarations("bad.brm"), c.bad);
		EXPECT_EQ(logged("TABLES: Unable to parse '" + file + "'!  Error message = Required string not found."),
			c.abandoned);
		if (c.abandoned && c.bad == 1) {
			EXPECT_EQ(virtual_brm_find_definitions("bad.brm")->front().operations.size(), 1u)
				<< "the operations read before the error stay";
		}
	}
}

TEST_F(VirtualTable, AnEntryWithoutOperationsTakesTheNextLineForAKeyword)
{
	// The line after the base is always a keyword: the next entry's "$BRM:" line is taken for one,
	// so that entry goes with the empty one; an "#End" taken so leaves the file without its end.
	write_table(table(entry("empty.brm", "base.brm", "") + entry("lost.brm", "base.brm", "$Set Header Data:\n") +
					  entry("kept.brm", "base.brm", "$Set Header Data:\n")));
	write_table(table(entry("last.brm", "base.brm", "")), "last-brm.tbm");
	read_tables();
	EXPECT_TRUE(box_contains("Unknown operation type $BRM: lost.brm in virtual BRM empty.brm!"));
	EXPECT_TRUE(box_contains("Unknown operation type #End in virtual BRM last.brm!"));
	EXPECT_EQ(declarations("empty.brm"), 0u);
	EXPECT_EQ(declarations("lost.brm"), 0u);
	EXPECT_EQ(declarations("kept.brm"), 1u);
	EXPECT_EQ(declarations("last.brm"), 0u);
	EXPECT_TRUE(logged("TABLES: Unable to parse 'last-brm.tbm'!"));
}

TEST_F(VirtualTable, AModelExistsAsADeclarationOrAsAFile)
{
	write_model("real.brm", small_model());
	write_table(table(entry("virtual.brm", "real.brm", "$Set Header Data:\n") +
					  entry("dropped.brm", "real.brm", "$Nonsense:\n")));
	read_tables();
	EXPECT_TRUE(virtual_brm_model_exists("VIRTUAL.brm"));
	EXPECT_TRUE(virtual_brm_model_exists("real.brm"));
	EXPECT_FALSE(virtual_brm_model_exists("dropped.brm")) << "every declaration was dropped and there is no file";
	EXPECT_FALSE(virtual_brm_model_exists("missing.brm"));
	EXPECT_FALSE(virtual_brm_model_exists(""));
	EXPECT_FALSE(virtual_brm_model_exists(nullptr));
}

TEST_F(VirtualTable, AMissingBaseTableIsNoError)
{
	write_table(table(entry("modular.brm", "base.brm", "$Set Header Data:\n")), "mod-brm.tbm");
	read_tables();
	EXPECT_EQ(declarations("modular.brm"), 1u);
	EXPECT_TRUE(presenter->boxes.empty());
}

} // namespace
