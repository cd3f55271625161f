#pragma once
// Sets a global for the lifetime of the object and restores its old value afterwards.

namespace test {

template <typename T>
class ScopedValue {
  public:
	ScopedValue(T& target, T value) : m_target(target), m_old(target) { m_target = value; }
	~ScopedValue() { m_target = m_old; }
	ScopedValue(const ScopedValue&) = delete;
	ScopedValue& operator=(const ScopedValue&) = delete;

  private:
	T& m_target;
	T m_old;
};

} // namespace test
