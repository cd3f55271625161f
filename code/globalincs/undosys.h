#pragma once
// Undo for editors of in-memory values: a copy of a value is saved with its address before the
// value changes, and undoing writes the copy back. Several saved values can form one undo step.

#include "globalincs/types.h"
#include "osapi/dialogs.h"

#include <memory>
#include <utility>

// What a revert wrote: the address of the restored value, and an extra pointer (always null).
using undo_result = std::pair<void*, void*>;

// Anything that can be undone.
class Undo_item_base {
  public:
	virtual ~Undo_item_base() = default;
	virtual undo_result revert() = 0;
};

// One saved value of type T and the live value it belongs to.
template <typename T>
class Undo_item : public Undo_item_base {
  public:
	explicit Undo_item(T& live) : dest(&live), data(new T(live)) {}
	~Undo_item() override { delete data; }
	Undo_item(const Undo_item&) = delete;
	Undo_item& operator=(const Undo_item&) = delete;

	// Swaps the live value and the saved copy, so reverting twice gives back the value that was
	// live before the first revert.
	undo_result revert() override
	{
		HCO_ASSERT((dest != nullptr) && (data != nullptr));
		if (dest == nullptr || data == nullptr) {
			return {nullptr, nullptr};
		}
		std::swap(*dest, *data);
		return {dest, extra};
	}

  private:
	T* dest;
	T* data;
	void* extra = nullptr;
};

// A group of saved values reverted as one step. Each revert walks the items in the opposite order
// of the previous one, so that a value saved twice in the group comes back right both ways.
class Undo_stack : public Undo_item_base {
  public:
	Undo_stack() = default;
	~Undo_stack() override = default;
	Undo_stack(const Undo_stack&) = delete;
	Undo_stack& operator=(const Undo_stack&) = delete;

	// Saves the value as the group's newest item; returns the number of items.
	template <typename T>
	size_t save(T& value)
	{
		m_items.push_back(std::make_unique<Undo_item<T>>(value));
		return m_items.size();
	}

	// The result of the last item reverted, or (null, null) for an empty group.
	undo_result revert() override;
	void clear();

	size_t size() const { return m_items.size(); }
	bool empty() const { return m_items.empty(); }
	bool reversed() const { return m_reverse; }

  private:
	friend class Undo_system;

	ZRK_vector<std::unique_ptr<Undo_item_base>> m_items;
	bool m_reverse = false;
};

// The undo history of one editor: at most MAX_ENTRIES steps, the oldest dropped first. Undone steps
// move to the redo entries, which every new save empties.
class Undo_system {
  public:
	static constexpr size_t MAX_ENTRIES = 10;

	// Saves the value as a new step; returns the number of undo steps.
	template <typename T>
	size_t save(T& value)
	{
		clear_redo();
		m_undo.push_back(std::make_unique<Undo_item<T>>(value));
		trim();
		return m_undo.size();
	}

	// Moves the group's items into a new step (the group is left empty); returns the number of undo
	// steps, or 0 when the group was empty and nothing was recorded.
	size_t save_stack(Undo_stack& stack);

	// Reverts the newest step and moves it to the redo entries; (null, null) when there is none.
	undo_result undo();

	void clear();
	void clear_redo();

	size_t undo_size() const { return m_undo.size(); }
	size_t redo_size() const { return m_redo.size(); }

  private:
	void trim();

	size_t m_max_size = MAX_ENTRIES;
	ZRK_deque<std::unique_ptr<Undo_item_base>> m_undo;
	ZRK_deque<std::unique_ptr<Undo_item_base>> m_redo;
};
