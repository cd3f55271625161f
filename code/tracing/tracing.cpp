#include "tracing/tracing.h"

#include <mutex>

namespace {

struct category_registry {
	std::mutex lock;
	ZRK_vector<ZRK_string> names;
};

category_registry& registry()
{
	static category_registry instance;
	return instance;
}

category_registry& counter_registry()
{
	static category_registry instance;
	return instance;
}

} // namespace

bool tracing_frame_profiling_enabled()
{
	// The frame profiler does not exist yet; nothing can switch it on.
	return false;
}

void tracing_category_init(tracing_category& category, const char* name, bool gpu)
{
	category.name = name;
	category.gpu = gpu;
	category.id = tracing_category_register(name);
}

int32_t tracing_category_register(const char* name)
{
	category_registry& names = registry();
	std::lock_guard<std::mutex> guard(names.lock);
	for (size_t i = 0; i < names.names.size(); ++i) {
		if (names.names[i] == name) {
			return static_cast<int32_t>(i);
		}
	}
	names.names.emplace_back(name);
	return static_cast<int32_t>(names.names.size() - 1);
}

ZRK_string tracing_category_name(int32_t id)
{
	category_registry& names = registry();
	std::lock_guard<std::mutex> guard(names.lock);
	if (id < 0 || static_cast<size_t>(id) >= names.names.size()) {
		return ZRK_string();
	}
	return names.names[static_cast<size_t>(id)];
}

size_t tracing_category_count()
{
	category_registry& names = registry();
	std::lock_guard<std::mutex> guard(names.lock);
	return names.names.size();
}

// No trace writer or profiler exists yet, so a scope records nothing.
tracing_scope::tracing_scope(const tracing_category& category) : m_category(category) {}

tracing_scope::~tracing_scope() = default;

void tracing_counter_init(tracing_counter& counter, const char* name, int64_t initial_value)
{
	category_registry& names = counter_registry();
	std::lock_guard<std::mutex> guard(names.lock);
	counter.id = static_cast<int32_t>(names.names.size());
	names.names.emplace_back(name);
	counter.value = initial_value;
}

ZRK_string tracing_counter_name(const tracing_counter& counter)
{
	category_registry& names = counter_registry();
	std::lock_guard<std::mutex> guard(names.lock);
	if (counter.id < 0 || static_cast<size_t>(counter.id) >= names.names.size()) {
		return ZRK_string();
	}
	return names.names[static_cast<size_t>(counter.id)];
}

// No trace writer exists yet, so only the value is kept.
void tracing_record_value(tracing_counter& counter, int64_t value)
{
	counter.value = value;
}
