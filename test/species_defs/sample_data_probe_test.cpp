// The game definitions of the sample mod, read by the headless start-up and dumped as JSON.

#include "util/probe_runner.h"
#include "util/test_environment.h"

#include <gtest/gtest.h>
#include <jansson.h>

namespace {

// A value reached through object keys and array items.
class Json {
  public:
	explicit Json(json_t* value) : m_value(value) {}
	Json operator[](const char* key) const { return Json(json_object_get(m_value, key)); }
	Json item(size_t index) const { return Json(json_array_get(m_value, index)); }
	std::string text() const { return json_is_string(m_value) ? json_string_value(m_value) : "<not text>"; }
	long long number() const { return json_is_integer(m_value) ? json_integer_value(m_value) : -999; }
	double real() const { return json_number_value(m_value); }
	size_t size() const { return json_is_array(m_value) ? json_array_size(m_value) : 0; }
	std::vector<long long> numbers() const
	{
		std::vector<long long> result;
		for (size_t i = 0; i < size(); ++i) {
			result.push_back(item(i).number());
		}
		return result;
	}
	std::vector<std::string> texts() const
	{
		std::vector<std::string> result;
		for (size_t i = 0; i < size(); ++i) {
			result.push_back(item(i).text());
		}
		return result;
	}

  private:
	json_t* m_value;
};

TEST(SampleGameDefinitions, StartUpReadsTheSampleModsTables)
{
	const std::string preferences = test::make_temp_folder("sample-probe-prefs");
	const test::ProbeResult result = test::run_probe(
		{"-mod", "sample_mod", "--dump", "languages", "--dump", "iff", "--dump", "species"}, HCO_SAMPLE_DATA_DIR,
		preferences);
	ASSERT_EQ(result.exit_status, 0) << result.err;
	json_error_t error;
	json_t* root = json_loads(result.out.c_str(), 0, &error);
	ASSERT_NE(root, nullptr) << result.out;
	const Json dumps(root);

	const Json languages = dumps["languages"];
	ASSERT_EQ(languages["Lcl_languages"].size(), 2u);
	EXPECT_EQ(languages["Lcl_languages"].item(1)["lang_name"].text(), "German");
	EXPECT_EQ(languages["Lcl_languages"].item(1)["lang_ext"].text(), "gr");
	EXPECT_EQ(languages["Lcl_current_lang"].number(), 100);

	const Json iff = dumps["iff"];
	const Json teams = iff["Iff_info"];
	ASSERT_EQ(teams.size(), 5u);
	EXPECT_EQ(teams.item(4)["iff_name"].text(), "Scavengers");
	EXPECT_EQ(iff["Iff_traitor"].number(), 3);
	EXPECT_EQ(teams.item(0)["color"].numbers(), (std::vector<long long>{40, 220, 80}));
	EXPECT_EQ(teams.item(1)["observed_colors"]["Friendly"].numbers(), (std::vector<long long>{230, 40, 40}));
	// The modular table changed the neutrals' targets: raiders and traitors.
	EXPECT_EQ(teams.item(2)["attackee_bitmask"].number(), (1 << 1) | (1 << 3));
	EXPECT_EQ(teams.item(2)["default_ship_flags"].texts(), (std::vector<std::string>{"escort", "no_collide"}));
	EXPECT_EQ(teams.item(1)["hotkey_team"].number(), 2);
	EXPECT_EQ(iff["Iff_dim_brightness"].number(), 6);
	EXPECT_EQ(iff["Radar_blip_colors"]["missile"]["dim"].numbers(), (std::vector<long long>{255, 140, 40, 144}));

	const Json species = dumps["species"]["Species_info"];
	ASSERT_EQ(species.size(), 3u);
	EXPECT_EQ(species.item(0)["species_name"].text(), "Rodade");
	EXPECT_EQ(species.item(0)["warpin_params"]["time"].number(), 2500);
	EXPECT_EQ(species.item(1)["default_iff"].number(), 1);
	EXPECT_NEAR(species.item(1)["awacs_multiplier"].real(), 1.6, 1e-6);
	EXPECT_EQ(species.item(1)["thrust_glows"]["afterburn"].text(), "");
	EXPECT_EQ(species.item(2)["briefing_icons_borrowed_from"].number(), 1);
	json_decref(root);

	// The sample data is clean: nothing was reported while it was read.
	const std::string log = test::read_file(preferences + "data/mivrel2_open.log");
	EXPECT_EQ(log.find("WARNING"), std::string::npos) << log;
	EXPECT_EQ(log.find("TABLES: Unable to parse"), std::string::npos) << log;
}

} // namespace
