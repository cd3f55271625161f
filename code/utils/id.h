#pragma once
// Typed handles: an integer wrapped in a type of its own, so that a handle of one kind (a GPU buffer,
// say) cannot be passed where another kind or a plain number is expected.

namespace util {

// A handle of the kind Tag, stored as an Impl; invalid_value marks "no object".
template <typename Tag, typename Impl, Impl invalid_value>
class ID {
  public:
	using impl_type = Impl;

	static constexpr ID invalid() { return ID(); }

	constexpr ID() = default;
	constexpr explicit ID(Impl value) : m_value(value) {}

	constexpr Impl value() const { return m_value; }
	constexpr bool isValid() const { return m_value != invalid_value; }

	friend constexpr bool operator==(const ID& a, const ID& b) { return a.m_value == b.m_value; }
	friend constexpr bool operator!=(const ID& a, const ID& b) { return a.m_value != b.m_value; }

  private:
	Impl m_value = invalid_value;
};

} // namespace util
