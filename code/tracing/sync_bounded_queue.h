#pragma once
// A bounded first-in first-out queue shared by producer threads and one consumer thread: the ring
// is allocated once, so a push never allocates; a full queue makes producers wait, an empty one the
// consumer. Closing ends every wait.

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <stdexcept>
#include <vector>

class sync_queue_is_closed : public std::runtime_error {
  public:
	sync_queue_is_closed() : std::runtime_error("Sync Bounded Queue is closed") {}
};

enum class queue_op_status : int { success = 0, empty = 1, full = 2, closed = 3 };

template <typename T>
class sync_bounded_queue {
  public:
	// One slot always stays free to tell a full ring from an empty one: the queue holds at most
	// capacity - 1 values. A capacity below 2 is raised to 2.
	explicit sync_bounded_queue(size_t capacity) : m_buffer(capacity < 2 ? 2 : capacity) {}

	sync_bounded_queue(const sync_bounded_queue&) = delete;
	sync_bounded_queue& operator=(const sync_bounded_queue&) = delete;

	// Copies the value in, waiting while the queue is full. closed when the queue was closed before
	// the call; a close while waiting throws sync_queue_is_closed.
	queue_op_status push(const T& value)
	{
		std::unique_lock<std::mutex> lock(m_lock);
		if (m_closed) {
			return queue_op_status::closed;
		}
		size_t next = (m_in + 1) % m_buffer.size();
		while (next == m_out) {
			++m_producers_waiting;
			m_not_full.wait(lock);
			if (m_closed) {
				throw sync_queue_is_closed();
			}
			next = (m_in + 1) % m_buffer.size();
		}
		m_buffer[m_in] = value;
		m_in = next;
		if (m_consumers_waiting > 0) {
			--m_consumers_waiting;
			lock.unlock();
			m_not_empty.notify_one();
		}
		return queue_op_status::success;
	}

	// Takes the oldest value, waiting while the queue is empty; false once the queue is closed and
	// empty.
	bool pull(T& out)
	{
		std::unique_lock<std::mutex> lock(m_lock);
		while (m_in == m_out) {
			if (m_closed) {
				return false;
			}
			++m_consumers_waiting;
			m_not_empty.wait(lock);
		}
		out = m_buffer[m_out];
		m_out = (m_out + 1) % m_buffer.size();
		if (m_producers_waiting > 0) {
			--m_producers_waiting;
			lock.unlock();
			m_not_full.notify_one();
		}
		return true;
	}

	void close()
	{
		{
			std::lock_guard<std::mutex> lock(m_lock);
			m_closed = true;
		}
		m_not_empty.notify_all();
		m_not_full.notify_all();
	}

	bool closed() const
	{
		std::lock_guard<std::mutex> lock(m_lock);
		return m_closed;
	}

	size_t size() const
	{
		std::lock_guard<std::mutex> lock(m_lock);
		return (m_in + m_buffer.size() - m_out) % m_buffer.size();
	}

	size_t capacity() const { return m_buffer.size(); }

  private:
	mutable std::mutex m_lock;
	std::condition_variable m_not_empty;
	std::condition_variable m_not_full;
	size_t m_producers_waiting = 0;
	size_t m_consumers_waiting = 0;
	std::vector<T> m_buffer;
	size_t m_in = 0;
	size_t m_out = 0;
	bool m_closed = false;
};
