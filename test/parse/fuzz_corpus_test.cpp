// Replays the inputs with which the fuzzer once found a fault in the table parser.

#include "parse/table_walk.h"

#include "cfile/cfile_fixture.h"
#include "parse/parse_fixture.h"

#include "fireball/fireballs.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "mission/missionparse.h"
#include "mod_table/mod_table.h"
#include "parse/sexp.h"
#include "ship/ship.h"
#include "util/recording_presenter.h"
#include "util/scoped_value.h"
#include "util/test_environment.h"
#include "weapon/weapon.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class FuzzCorpus : public test::CFileTest {};

TEST_F(FuzzCorpus, EveryInputIsReadAndWalked)
{
	presenter->setDefaultAnswer(0);
	ASSERT_EQ(init(), 0);
	test::ScopedValue<bool> unicode(Unicode_text_mode, false);
	test::ScopedValue<bool> editor(Mivrel_running, false);
	test::ScopedValue<int> mode(Game_mode, 0);
	test::table_walk_setup();

	int inputs = 0;
	for (const auto& entry : std::filesystem::directory_iterator(HCO_TEST_DATA_DIR "/parse/fuzz")) {
		const std::string bytes = test::read_file(entry.path().string());
		SCOPED_TRACE(entry.path().filename().string());
		test::table_walk(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), game("fuzz.tbl"));
		// Bad data gives parse messages; an assertion would mean the parser itself went wrong.
		for (const auto& report : test::reports_of(presenter.get())) {
			EXPECT_NE(report.kind, "Assert") << report.message;
		}
		presenter->boxes.clear();
		++inputs;
	}
	EXPECT_GT(inputs, 0);

	ship_reset_all();
	weapon_reset_all();
	sexp_variables_reset();
	Num_cargo = 0;
}

} // namespace
