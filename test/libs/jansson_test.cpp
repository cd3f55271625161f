#include "libs/jansson.h"

#include <gtest/gtest.h>

#include <cstring>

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

} // namespace
