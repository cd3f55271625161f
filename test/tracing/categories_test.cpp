#include "tracing/tracing.h"

#include "util/recording_presenter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct StartupName {
	std::string kind; // "counter", "cpu" or "gpu"
	std::string name;
};

// The reviewed list of the names registered at start-up, in id order.
std::vector<StartupName> golden_startup_names()
{
	std::ifstream file(std::string(HCO_TEST_DATA_DIR) + "/tracing/startup_names.golden");
	std::vector<StartupName> names;
	std::string line;
	while (std::getline(file, line)) {
		const size_t tab = line.find('\t');
		names.push_back({line.substr(0, tab), line.substr(tab + 1)});
	}
	return names;
}

struct ModuleObject {
	const char* kind;
	const tracing_category* category;
};

std::vector<ModuleObject> module_objects()
{
	std::vector<ModuleObject> objects;
#define COUNTER_OBJECT(object, text) objects.push_back({"counter", &tracing::object.category});
#define CATEGORY_OBJECT(object, text, gpu) objects.push_back({gpu ? "gpu" : "cpu", &tracing::object});
	TRACING_COUNTERS_FIRST(COUNTER_OBJECT)
	TRACING_CATEGORIES(CATEGORY_OBJECT)
	TRACING_COUNTERS_LAST(COUNTER_OBJECT)
#undef COUNTER_OBJECT
#undef CATEGORY_OBJECT
	return objects;
}

TEST(TracingCategories, StartupNamesHaveFixedIds)
{
	const std::vector<StartupName> golden = golden_startup_names();
	ASSERT_EQ(golden.size(), 151u);
	ASSERT_GE(tracing_category_count(), golden.size());

	const std::vector<ModuleObject> objects = module_objects();
	ASSERT_EQ(objects.size(), golden.size());
	for (size_t id = 0; id < golden.size(); ++id) {
		EXPECT_EQ(tracing_category_name(static_cast<int32_t>(id)), golden[id].name) << id;
		EXPECT_EQ(objects[id].category->id, static_cast<int32_t>(id)) << golden[id].name;
		EXPECT_EQ(objects[id].category->name, golden[id].name) << id;
		EXPECT_EQ(objects[id].kind, golden[id].kind) << golden[id].name;
	}
	// The scripting layer's hook scopes use the module's own "LUA hooks" category.
	EXPECT_EQ(tracing::LuaHooks.id, 27);
	EXPECT_TRUE(tracing::LuaHooks.gpu);
	EXPECT_EQ(tracing::RunningPrograms.value, 0);
}

TEST(TracingCategories, RegistrationReturnsTheFirstIdOfAName)
{
	const size_t before = tracing_category_count();

	// A script category named like a counter shares the counter's id; its GPU flag is its own.
	tracing_category script;
	tracing_category_init(script, "NumShips", true);
	EXPECT_EQ(script.id, tracing::NumShips.category.id);
	EXPECT_TRUE(script.gpu);
	EXPECT_FALSE(tracing::NumShips.category.gpu);
	EXPECT_EQ(tracing_category_count(), before);

	// New names append in registration order, counters and categories alike.
	const tracing_counter counter("TracingTest counter");
	tracing_category category;
	tracing_category_init(category, "TracingTest category", false);
	EXPECT_EQ(counter.category.id, static_cast<int32_t>(before));
	EXPECT_EQ(category.id, static_cast<int32_t>(before) + 1);
	EXPECT_EQ(tracing_category_count(), before + 2);

	// Exact, case-sensitive comparison.
	EXPECT_EQ(tracing_category_register("TracingTest category"), category.id);
	EXPECT_EQ(tracing_category_register("tracingtest category"), static_cast<int32_t>(before) + 2);
	// The count is always the highest id plus one.
	const int32_t last = tracing_category_register("Another name");
	EXPECT_EQ(tracing_category_count(), static_cast<size_t>(last) + 1);
	EXPECT_EQ(tracing_category_count(), before + 4);
}

TEST(TracingCategories, LookupOutsideTheListIsAnAssertion)
{
	const int32_t ids[] = {-1, static_cast<int32_t>(tracing_category_count())};
	for (int32_t id : ids) {
		test::ScopedPresenter presenter;
		presenter->setDefaultAnswer(0); // Debug: the assertion returns
		EXPECT_EQ(tracing_category_name(id), "") << id;
		ASSERT_EQ(presenter->boxes.size(), 1u) << id;
		EXPECT_NE(presenter->boxes[0].message.find("Category id " + std::to_string(id) + " is out of range!"),
			std::string::npos)
			<< presenter->boxes[0].message;
	}
}

} // namespace
