#include "libs/jansson.h"

#include "cfile/cfile_fixture.h"
#include "util/recording_presenter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(JsonLayer, DumpToString)
{
	json_t* number = json_integer(3);
	EXPECT_EQ(json_dump_to_string(number, JSON_COMPACT), "");
	EXPECT_EQ(json_dump_to_string(number, JSON_COMPACT | JSON_ENCODE_ANY), "3");
	EXPECT_EQ(json_dump_to_string(nullptr, JSON_ENCODE_ANY), "");
	// The caller's reference is untouched.
	EXPECT_EQ(number->refcount, 1u);
	json_decref(number);

	json_t* object = json_pack("{s:[i,b]}", "list", 1, 0);
	EXPECT_EQ(json_dump_to_string(object, JSON_COMPACT), "{\"list\":[1,false]}");
	json_decref(object);
}

TEST(JsonLayer, DumpStringNewIsCompactAsciiAndReleases)
{
	json_t* text = json_string("caf\xC3\xA9");
	json_incref(text);
	EXPECT_EQ(json_dump_string_new(text), "\"caf\\u00E9\"");
	EXPECT_EQ(text->refcount, 1u);
	json_decref(text);
	EXPECT_EQ(json_dump_string_new(nullptr), "");
}

TEST(JsonLayer, ExceptionText)
{
	json_error_t error;
	EXPECT_EQ(json_loads("[1,", 0, &error), nullptr);
	const json_exception from_jansson(error);
	EXPECT_EQ(std::string(from_jansson.what()).rfind("<string>(1:3): ", 0), 0u) << from_jansson.what();

	strcpy(error.source, "options");
	error.line = 3;
	error.column = 7;
	strcpy(error.text, "unexpected token");
	EXPECT_STREQ(json_exception(error).what(), "options(3:7): unexpected token");
}

TEST(JsonLayer, RangesWalkArraysAndObjects)
{
	json_t* array = json_pack("[i,s,n]", 4, "x");
	std::vector<std::string> seen;
	for (json_t* element : json_array_range(array)) {
		seen.push_back(json_dump_to_string(element, JSON_ENCODE_ANY));
	}
	EXPECT_EQ(seen, (std::vector<std::string>{"4", "\"x\"", "null"}));
	json_decref(array);

	json_t* object = json_pack("{s:i,s:b}", "a", 1, "b", 1);
	std::vector<std::string> members;
	for (const auto& member : json_object_range(object)) {
		members.push_back(std::string(member.first) + "=" + json_dump_to_string(member.second, JSON_ENCODE_ANY));
	}
	std::sort(members.begin(), members.end());
	EXPECT_EQ(members, (std::vector<std::string>{"a=1", "b=true"}));
	json_decref(object);

	json_t* empty_array = json_array();
	json_t* empty_object = json_object();
	EXPECT_TRUE(json_array_range(empty_array).begin() == json_array_range(empty_array).end());
	EXPECT_TRUE(json_object_range(empty_object).begin() == json_object_range(empty_object).end());
	json_decref(empty_array);
	json_decref(empty_object);
}

TEST(JsonLayer, RangeMisuseIsAnAssertion)
{
	struct Case {
		const char* name;
		void (*misuse)(json_t* array, json_t* object);
		const char* message;
	};
	const Case cases[] = {
		{"an object as an array", [](json_t*, json_t* object) { json_array_range range(object); },
			"Invalid object type 0 for json value."},
		{"an array as an object", [](json_t* array, json_t*) { json_object_range range(array); },
			"Invalid object type 1 for json value."},
		{"an element past the end",
			[](json_t* array, json_t*) {
				json_array_range::iterator past(array, json_array_size(array));
				EXPECT_EQ(*past, nullptr);
			},
			"Invalid index encountered!"},
		{"incrementing past the end",
			[](json_t*, json_t* object) {
				auto end = json_object_range(object).end();
				++end;
				EXPECT_TRUE(end == json_object_range(object).end());
			},
			"Tried to increment iterator after it was at the end!"},
	};
	for (const auto& c : cases) {
		test::ScopedPresenter presenter;
		presenter->setDefaultAnswer(0); // Debug: the assertion returns
		json_t* array = json_pack("[i]", 1);
		json_t* object = json_pack("{s:i}", "k", 1);
		c.misuse(array, object);
		ASSERT_EQ(presenter->boxes.size(), 1u) << c.name;
		EXPECT_NE(presenter->boxes[0].message.find(c.message), std::string::npos) << presenter->boxes[0].message;
		json_decref(array);
		json_decref(object);
	}
}

class JsonFiles : public test::CFileTest {
  protected:
	void SetUp() override
	{
		CFileTest::SetUp();
		ASSERT_EQ(init(), 0);
	}
};

TEST_F(JsonFiles, DumpAndLoadThroughEngineFiles)
{
	json_t* value = json_pack("{s:[i,f],s:s}", "numbers", 1, 2.5, "name", "caf\xC3\xA9");
	CFILE* out = cfopen(LOCATION, "value.json", "wb", CF_TYPE_DATA);
	ASSERT_NE(out, nullptr);
	EXPECT_EQ(json_dump_cfile(value, out, JSON_COMPACT | JSON_SORT_KEYS), 0);
	cfclose(out);
	EXPECT_EQ(test::read_file(user("data/value.json")), "{\"name\":\"caf\xC3\xA9\",\"numbers\":[1,2.5]}");

	CFILE* in = cfopen(LOCATION, "value.json", "rb", CF_TYPE_DATA);
	ASSERT_NE(in, nullptr);
	json_error_t error;
	json_t* loaded = json_load_cfile(in, 0, &error);
	cfclose(in);
	ASSERT_NE(loaded, nullptr) << error.text;
	EXPECT_TRUE(json_equal(loaded, value));
	json_decref(loaded);
	json_decref(value);
}

TEST_F(JsonFiles, FailuresAreReturned)
{
	// A bare number needs JSON_ENCODE_ANY; nothing is written without it.
	json_t* number = json_integer(7);
	CFILE* out = cfopen(LOCATION, "number.json", "wb", CF_TYPE_DATA);
	ASSERT_NE(out, nullptr);
	EXPECT_EQ(json_dump_cfile(number, out, 0), -1);
	EXPECT_EQ(json_dump_cfile(number, out, JSON_ENCODE_ANY), 0);
	cfclose(out);
	EXPECT_EQ(test::read_file(user("data/number.json")), "7");

	// Built-in files cannot be written.
	CFILE* builtin = cfopen(LOCATION, "controlconfigdefaults.tbl", "rb", CF_TYPE_TABLES);
	ASSERT_NE(builtin, nullptr);
	EXPECT_EQ(json_dump_cfile(number, builtin, JSON_ENCODE_ANY), -1);
	cfclose(builtin);
	EXPECT_TRUE(box_contains("Writing is not supported for mem-mapped files"));
	json_decref(number);

	write_user("data\\broken.json", "{\"a\": [1,\n 2,");
	CFILE* in = cfopen(LOCATION, "broken.json", "rb", CF_TYPE_DATA);
	ASSERT_NE(in, nullptr);
	json_error_t error;
	EXPECT_EQ(json_load_cfile(in, 0, &error), nullptr);
	cfclose(in);
	EXPECT_EQ(error.line, 2);
	EXPECT_STRNE(error.text, "");
}

} // namespace
