#include "localization/locale_fixture.h"

#include "parse/parselo.h"

namespace test {

void reset_localization()
{
	Lcl_languages.clear();
	Lcl_current_lang = 0;
	Lcl_special_char_base = 0;
	Lcl_is_french = Lcl_is_german = Lcl_is_polish = 0;
	Lcl_xstr_table.clear();
	Lcl_external_tables[0].clear();
	Lcl_external_tables[1].clear();
	Lcl_xstr_mismatch_watch = nullptr;
}

void LocaleTest::SetUp()
{
	CFileTest::SetUp();
	// Fatal reports return, so that what follows them can be checked.
	presenter->setDefaultAnswer(0);
	reset_localization();
}

void LocaleTest::TearDown()
{
	reset_localization();
	Mp = nullptr;
	rewind_parse(nullptr);
	CFileTest::TearDown();
}

std::vector<std::string> LocaleTest::language_summary()
{
	std::vector<std::string> lines;
	for (const auto& language : Lcl_languages) {
		std::string line = std::string(language.lang_name) + "/" + language.lang_ext + "/" +
						   std::to_string(language.lang_name_xstr_id) + "/";
		for (size_t i = 0; i < language.special_char_indexes.size(); ++i) {
			line += (i > 0 ? "," : "") + std::to_string(language.special_char_indexes[i]);
		}
		lines.push_back(line);
	}
	return lines;
}

} // namespace test
