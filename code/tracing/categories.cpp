// The name registry of categories and counters, and the start-up categories and counters.

#include "tracing/tracing.h"

#include "osapi/dialogs.h"

namespace {

struct startup_name {
	const char* text;
};

#define TRACING_STARTUP_COUNTER(object, text) {text},
#define TRACING_STARTUP_CATEGORY(object, text, gpu) {text},
const startup_name Startup_names[] = {
	TRACING_COUNTERS_FIRST(TRACING_STARTUP_COUNTER) TRACING_CATEGORIES(TRACING_STARTUP_CATEGORY)
		TRACING_COUNTERS_LAST(TRACING_STARTUP_COUNTER)};
#undef TRACING_STARTUP_COUNTER
#undef TRACING_STARTUP_CATEGORY

// The caller holds the registry's lock.
int32_t register_locked(tracing_category_registry& registry, const char* name)
{
	for (size_t i = 0; i < registry.names.size(); ++i) {
		if (registry.names[i] == name) {
			return static_cast<int32_t>(i);
		}
	}
	registry.names.emplace_back(name);
	return static_cast<int32_t>(registry.names.size() - 1);
}

} // namespace

tracing_category_registry& tracing_category_registry_get()
{
	// The start-up names are registered here rather than by their objects, so that their ids
	// follow the fixed order whichever unit's static objects happen to initialise first.
	static tracing_category_registry registry;
	static const bool filled = [] {
		std::lock_guard<std::mutex> guard(registry.lock);
		for (const auto& name : Startup_names) {
			register_locked(registry, name.text);
		}
		return true;
	}();
	(void)filled;
	return registry;
}

void tracing_category_init(tracing_category& category, const char* name, bool gpu)
{
	category.name = name;
	category.gpu = gpu;
	category.id = tracing_category_register(name);
}

int32_t tracing_category_register(const char* name)
{
	tracing_category_registry& registry = tracing_category_registry_get();
	std::lock_guard<std::mutex> guard(registry.lock);
	return register_locked(registry, name);
}

ZRK_string tracing_category_name(int32_t id)
{
	tracing_category_registry& registry = tracing_category_registry_get();
	std::unique_lock<std::mutex> guard(registry.lock);
	if (id >= 0 && static_cast<size_t>(id) < registry.names.size()) {
		return registry.names[static_cast<size_t>(id)];
	}
	// The report may run code that looks names up: not under the lock.
	guard.unlock();
#ifdef HCO_DEBUG
	dialogs_report_assertion("id >= 0 && id < static_cast<int>(names.size())", LOCATION,
		"Category id %d is out of range!", id);
#endif
	return ZRK_string();
}

size_t tracing_category_count()
{
	tracing_category_registry& registry = tracing_category_registry_get();
	std::lock_guard<std::mutex> guard(registry.lock);
	return registry.names.size();
}

tracing_counter::tracing_counter(const char* counter_name) : name(counter_name)
{
	tracing_category_init(category, counter_name, false);
}

namespace {

tracing_category* new_category(const char* text, bool gpu)
{
	auto* category = new tracing_category;
	tracing_category_init(*category, text, gpu);
	return category;
}

} // namespace

namespace tracing {
#define TRACING_DEFINE_COUNTER(object, text) tracing_counter& object = *new tracing_counter(text);
#define TRACING_DEFINE_CATEGORY(object, text, gpu_timed) tracing_category& object = *new_category(text, gpu_timed);
TRACING_COUNTERS_FIRST(TRACING_DEFINE_COUNTER)
TRACING_CATEGORIES(TRACING_DEFINE_CATEGORY)
TRACING_COUNTERS_LAST(TRACING_DEFINE_COUNTER)
#undef TRACING_DEFINE_COUNTER
#undef TRACING_DEFINE_CATEGORY
} // namespace tracing
