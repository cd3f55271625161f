// The frame profiler: exclusive time per category, the breakdown, the nested report with its
// smoothed history, and the switch that the option "Game.ProfilerOverlay" drives.

#include "tracing/FrameProfiler.h"

#include "cmdline/cmdline.h"
#include "io/timer.h"
#include "options/Option.h"
#include "osapi/dialogs.h"

#include <algorithm>
#include <cstdio>

namespace {

const auto Profiler_overlay_option =
	options::OptionSetup<bool>("Game.ProfilerOverlay", options::TextSource("Frame Profiler Overlay", 1940),
		options::TextSource(
			"Show an ImGui overlay with a frametime graph and a breakdown of what's taking up frame time", 1941))
		.category({"Graphics", 1825})
		.importance(69)
		.defaultValue(false)
		.changeListener([](const bool& on, bool) {
			tracing_set_frame_profiling(on);
			return true;
		})
		.finish();

FrameProfiler* current_profiler()
{
	return dynamic_cast<FrameProfiler*>(tracing_frame_profiler_slot().get());
}

} // namespace

uint64_t frame_profiler_category_times(const ZRK_vector<trace_event>& records, ZRK_vector<uint64_t>& times)
{
	times.assign(tracing_category_count(), 0);
	if (records.empty()) {
		return 0;
	}
	uint64_t total = 0;
	ZRK_vector<int32_t> stack;
	uint64_t prev = records.front().timestamp;
	for (const trace_event& record : records) {
		if (!stack.empty()) {
			// Time between two records belongs to the innermost open scope alone.
			const uint64_t span = record.timestamp - prev;
			times[static_cast<size_t>(stack.back())] += span;
			total += span;
		}
		prev = record.timestamp;
		if (record.id < 0 || static_cast<size_t>(record.id) >= times.size()) {
			continue;
		}
		if (record.type == EventType::Begin) {
			stack.push_back(record.id);
		} else if (record.type == EventType::End && !stack.empty()) {
			stack.pop_back();
		}
	}
	return total;
}

frame_breakdown frame_profiler_build_breakdown(const ZRK_vector<uint64_t>& times, uint64_t total)
{
	ZRK_vector<std::pair<int32_t, uint64_t>> entries;
	for (size_t id = 0; id < times.size(); ++id) {
		if (times[id] != 0) {
			entries.emplace_back(static_cast<int32_t>(id), times[id]);
		}
	}
	std::stable_sort(entries.begin(), entries.end(),
		[](const std::pair<int32_t, uint64_t>& a, const std::pair<int32_t, uint64_t>& b) { return a.second > b.second; });

	frame_breakdown breakdown;
	breakdown.valid = true;
	breakdown.total = total;
	for (size_t i = 0; i < entries.size(); ++i) {
		if (i < 5) {
			breakdown.top.emplace_back(tracing_category_name(entries[i].first), entries[i].second);
		} else {
			breakdown.other += entries[i].second;
		}
	}
	return breakdown;
}

void frame_profiler_begin_sample(ZRK_vector<profile_sample>& samples, const trace_event& record)
{
	const ZRK_string name = tracing_category_name(record.id);
	int parent = -1;
	for (size_t i = 0; i < samples.size(); ++i) {
		if (samples[i].open_profiles != 0) {
			++samples[i].open_children;
			if (samples[i].open_children == 1) {
				parent = static_cast<int>(i);
			}
		}
	}
	for (profile_sample& sample : samples) {
		if (sample.name == name && sample.parent == parent) {
			++sample.open_profiles;
			++sample.instances;
			sample.start = record.timestamp;
			HCO_ASSERT(sample.open_profiles == 1);
			return;
		}
	}
	profile_sample sample;
	sample.instances = 1;
	sample.open_profiles = 1;
	sample.name = name;
	sample.start = record.timestamp;
	sample.depth = parent >= 0 ? 1 : 0;
	sample.parent = parent;
	samples.push_back(sample);
}

void frame_profiler_end_sample(ZRK_vector<profile_sample>& samples, const trace_event& record)
{
	const ZRK_string name = tracing_category_name(record.id);
	int parent = -1;
	for (size_t i = 0; i < samples.size(); ++i) {
		if (samples[i].open_profiles != 0 && samples[i].open_children == 1) {
			parent = static_cast<int>(i);
		}
	}
	for (profile_sample& sample : samples) {
		if (sample.name != name || sample.parent != parent) {
			continue;
		}
		--sample.open_profiles;
		int depth = 0;
		int latest = -1;
		for (size_t i = 0; i < samples.size(); ++i) {
			if (samples[i].open_profiles == 0) {
				continue;
			}
			++depth;
			if (latest < 0 || samples[i].start >= samples[static_cast<size_t>(latest)].start) {
				latest = static_cast<int>(i);
			}
		}
		sample.depth = depth;
		const uint64_t elapsed = record.timestamp - sample.start;
		if (latest >= 0) {
			samples[static_cast<size_t>(latest)].children_time += elapsed;
		}
		sample.accumulated += elapsed;
		break;
	}
	for (profile_sample& sample : samples) {
		if (sample.open_profiles != 0) {
			--sample.open_children;
		}
	}
}

void frame_profiler_store_history(ZRK_vector<profile_history_entry>& history, const ZRK_string& name, uint64_t value,
	float frame_seconds)
{
	const float weight = std::min(frame_seconds * 0.8f, 1.0f);
	const float keep = 1.0f - weight;
	const auto v = static_cast<float>(value);
	for (profile_history_entry& entry : history) {
		if (!entry.valid || entry.name != name) {
			continue;
		}
		entry.average = static_cast<uint64_t>(static_cast<float>(entry.average) * keep + v * weight);
		entry.minimum = value < entry.minimum
			? value
			: static_cast<uint64_t>(static_cast<float>(entry.minimum) * keep + v * weight);
		entry.maximum = value > entry.maximum
			? value
			: static_cast<uint64_t>(static_cast<float>(entry.maximum) * keep + v * weight);
		return;
	}
	profile_history_entry entry;
	entry.valid = true;
	entry.name = name;
	entry.average = entry.minimum = entry.maximum = value;
	history.push_back(entry);
}

ZRK_string frame_profiler_dump_report(const ZRK_vector<profile_sample>& samples,
	ZRK_vector<profile_history_entry>& history, float frame_seconds)
{
	ZRK_string out = "  Avg :  Min :  Max :   # : Profile Name\n";
	out += "----------------------------------------\n";
	for (const profile_sample& sample : samples) {
		HCO_ASSERT(sample.open_profiles == 0);
		const uint64_t self = sample.accumulated - sample.children_time;
		frame_profiler_store_history(history, sample.name, self, frame_seconds);
		uint64_t average = self;
		uint64_t minimum = self;
		uint64_t maximum = self;
		for (const profile_history_entry& entry : history) {
			if (entry.valid && entry.name == sample.name) {
				average = entry.average;
				minimum = entry.minimum;
				maximum = entry.maximum;
				break;
			}
		}
		char avg_text[32];
		char min_text[32];
		char max_text[32];
		char count_text[32];
		snprintf(avg_text, sizeof(avg_text), "%3.1fms", static_cast<double>(static_cast<float>(average) * 1e-6f));
		snprintf(min_text, sizeof(min_text), "%3.1fms", static_cast<double>(static_cast<float>(minimum) * 1e-6f));
		snprintf(max_text, sizeof(max_text), "%3.1fms", static_cast<double>(static_cast<float>(maximum) * 1e-6f));
		snprintf(count_text, sizeof(count_text), "%3d", sample.instances);
		char line[256];
		snprintf(line, sizeof(line), "%5s : %5s : %5s : %3s : ", avg_text, min_text, max_text, count_text);
		out += line;
		out.append(static_cast<size_t>(std::max(sample.depth, 0)), '>');
		out += sample.name;
		out += "\n";
	}
	return out;
}

FrameProfiler::FrameProfiler(int64_t owner_thread) : m_owner_thread(owner_thread) {}

void FrameProfiler::addEvent(const trace_event& evt)
{
	std::lock_guard<std::mutex> guard(m_lock);
	trace_event begin = evt;
	begin.type = EventType::Begin;
	m_records.push_back(begin);
	trace_event end = evt;
	end.type = EventType::End;
	end.sequence = evt.end_sequence;
	end.timestamp = evt.timestamp + evt.duration;
	m_records.push_back(end);
}

void FrameProfiler::processFrame(bool with_report, float frame_seconds)
{
	std::lock_guard<std::mutex> guard(m_lock);
	// Sequence numbers restore the order in which scopes began and ended.
	std::stable_sort(m_records.begin(), m_records.end(),
		[](const trace_event& a, const trace_event& b) { return a.sequence < b.sequence; });
	const uint64_t total = frame_profiler_category_times(m_records, m_category_times);
	m_breakdown = frame_profiler_build_breakdown(m_category_times, total);
	if (with_report) {
		ZRK_vector<profile_sample> samples;
		for (const trace_event& record : m_records) {
			if (record.type == EventType::Begin) {
				frame_profiler_begin_sample(samples, record);
			} else if (record.type == EventType::End) {
				frame_profiler_end_sample(samples, record);
			}
		}
		m_report = frame_profiler_dump_report(samples, m_history, frame_seconds);
	}
	m_records.clear();
}

frame_breakdown FrameProfiler::getBreakdown() const
{
	std::lock_guard<std::mutex> guard(m_lock);
	return m_breakdown;
}

ZRK_string FrameProfiler::getReport() const
{
	std::lock_guard<std::mutex> guard(m_lock);
	return m_report;
}

bool FrameProfiler::getHistory(const ZRK_string& name, uint64_t& average, uint64_t& minimum, uint64_t& maximum) const
{
	std::lock_guard<std::mutex> guard(m_lock);
	for (const profile_history_entry& entry : m_history) {
		if (entry.valid && entry.name == name) {
			average = entry.average;
			minimum = entry.minimum;
			maximum = entry.maximum;
			return true;
		}
	}
	return false;
}

void tracing_set_frame_profiling(bool on)
{
	std::lock_guard<std::mutex> guard(tracing_get_mutex());
	auto& slot = tracing_frame_profiler_slot();
	if (on && slot == nullptr) {
		slot = std::make_unique<FrameProfiler>(tracing_get_tid());
	} else if (!on && slot != nullptr) {
		slot.reset();
	}
	tracing_set_enabled(Cmdline_json_profiling || on);
}

void tracing_process_frame_profile()
{
	std::lock_guard<std::mutex> guard(tracing_get_mutex());
	FrameProfiler* profiler = current_profiler();
	if (profiler != nullptr) {
		profiler->processFrame(Cmdline_profile_frame_time, Frametime);
	}
}

frame_breakdown tracing_get_frame_breakdown()
{
	std::lock_guard<std::mutex> guard(tracing_get_mutex());
	FrameProfiler* profiler = current_profiler();
	if (profiler == nullptr) {
		dialogs_report_assertion("frameProfiler", LOCATION, "Frame profiling must be enabled for this function!");
		return {};
	}
	return profiler->getBreakdown();
}

ZRK_string tracing_get_frame_report()
{
	std::lock_guard<std::mutex> guard(tracing_get_mutex());
	FrameProfiler* profiler = current_profiler();
	return profiler != nullptr ? profiler->getReport() : ZRK_string();
}
