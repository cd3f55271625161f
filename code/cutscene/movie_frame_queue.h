#pragma once
// A bounded queue between the movie decoder thread and the player (video frames, audio buffers,
// subtitles): ring storage of N slots of which one always stays free, one mutex, and one condition
// for "no longer empty" and one for "no longer full". Closing ends every wait.

#include "utils/sync_queue.h"

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <utility>
#include <vector>

template <typename T>
class movie_frame_queue {
  public:
	// slots: the ring's size N; the queue holds at most N - 1 elements, so a ring of fewer than
	// two slots is made with two.
	explicit movie_frame_queue(size_t slots) : m_buffer(slots < 2 ? 2 : slots) {}

	// Waits while the queue is full. False when the queue was closed before the call; a close
	// during the wait throws sync_queue_is_closed.
	bool push(T value)
	{
		std::unique_lock<std::mutex> lock(m_mutex);
		if (m_closed) {
			return false;
		}
		while (full()) {
			m_not_full.wait(lock);
			if (m_closed) {
				throw sync_queue_is_closed();
			}
		}
		m_buffer[m_write] = std::move(value);
		m_write = (m_write + 1) % m_buffer.size();
		lock.unlock();
		m_not_empty.notify_one();
		return true;
	}

	// Waits while the queue is empty; a close during (or before) the wait throws
	// sync_queue_is_closed.
	T pop()
	{
		std::unique_lock<std::mutex> lock(m_mutex);
		while (m_write == m_read) {
			if (m_closed) {
				throw sync_queue_is_closed();
			}
			m_not_empty.wait(lock);
		}
		T value = std::move(m_buffer[m_read]);
		m_read = (m_read + 1) % m_buffer.size();
		lock.unlock();
		m_not_full.notify_one();
		return value;
	}

	void close()
	{
		{
			std::lock_guard<std::mutex> lock(m_mutex);
			m_closed = true;
		}
		m_not_empty.notify_all();
		m_not_full.notify_all();
	}

	// The elements in the queue: one consistent snapshot under the lock, stale once it returns.
	size_t size() const
	{
		std::lock_guard<std::mutex> lock(m_mutex);
		const size_t n = m_buffer.size();
		if (full()) {
			return n - 1;
		}
		return (m_write + n - m_read) % n;
	}

  private:
	bool full() const { return (m_write + 1) % m_buffer.size() == m_read; }

	mutable std::mutex m_mutex;
	std::condition_variable m_not_empty;
	std::condition_variable m_not_full;
	std::vector<T> m_buffer;
	size_t m_write = 0;
	size_t m_read = 0;
	bool m_closed = false;
};
