#pragma once
// A fixed set of boolean flags indexed by the values of a scoped enumeration. Each subsystem
// declares its own flag enumeration (ending in NUM_VALUES) and its own sets of it.

#include "osapi/dialogs.h"

#include <bitset>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <vector>

template <typename T, size_t N = static_cast<size_t>(T::NUM_VALUES)>
class flagset {
  public:
	flagset() = default;

	flagset(std::initializer_list<T> flags)
	{
		for (T flag : flags) {
			set(flag);
		}
	}

	explicit flagset(const std::vector<T>& flags)
	{
		for (T flag : flags) {
			set(flag);
		}
	}

	flagset& set(T flag, bool value = true)
	{
		const auto index = static_cast<size_t>(flag);
		if (index >= N) {
			dialogs_report_assertion("static_cast<size_t>(idx) < values.size()", "code/globalincs/flagset", 92,
				"Invalid value passed to flagset::set(), get a stacktrace, a coder, an old priest and a young "
				"priest.");
			throw std::out_of_range("invalid bitset position");
		}
		m_values.set(index, value);
		return *this;
	}

	flagset& remove(T flag) { return set(flag, false); }

	// Callers only pass flags of the set's own enumeration, so no range check here.
	bool operator[](T flag) const { return m_values[static_cast<size_t>(flag)]; }

	// True when at least one of the given flags is set.
	template <typename... Flags>
	bool any_set(T first, Flags... rest) const
	{
		return (*this)[first] || ((*this)[rest] || ...);
	}

	bool any() const { return m_values.any(); }
	bool none() const { return m_values.none(); }
	size_t count() const { return m_values.count(); }
	static constexpr size_t size() { return N; }

	flagset& reset()
	{
		m_values.reset();
		return *this;
	}

	// Bit i of the result is flag i. Only sets that fit in 64 bits are stored as a number.
	uint64_t to_u64() const
	{
		static_assert(N <= 64, "a flag set of more than 64 bits cannot be stored as one number");
		return m_values.to_ullong();
	}

	// Replaces the whole set; bits at N and above are dropped.
	void from_u64(uint64_t number)
	{
		static_assert(N <= 64, "a flag set of more than 64 bits cannot be read from one number");
		if constexpr (N < 64) {
			number &= (uint64_t(1) << N) - 1;
		}
		m_values = std::bitset<N>(number);
	}

	flagset operator&(const flagset& other) const { return flagset(m_values & other.m_values); }
	flagset operator|(const flagset& other) const { return flagset(m_values | other.m_values); }
	flagset operator^(const flagset& other) const { return flagset(m_values ^ other.m_values); }
	// The flags of this set that the other does not have.
	flagset operator-(const flagset& other) const { return flagset(m_values & ~other.m_values); }
	flagset operator~() const { return flagset(~m_values); }
	flagset& operator&=(const flagset& other)
	{
		m_values &= other.m_values;
		return *this;
	}
	flagset& operator|=(const flagset& other)
	{
		m_values |= other.m_values;
		return *this;
	}
	flagset& operator-=(const flagset& other)
	{
		m_values &= ~other.m_values;
		return *this;
	}
	bool operator==(const flagset& other) const { return m_values == other.m_values; }
	bool operator!=(const flagset& other) const { return m_values != other.m_values; }

  private:
	explicit flagset(const std::bitset<N>& values) : m_values(values) {}

	std::bitset<N> m_values;
};
