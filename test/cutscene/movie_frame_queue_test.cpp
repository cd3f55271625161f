// The movie decoder's frame queue: its size across wrap-around and when full, and how closing ends
// waits.

#include "cutscene/movie_frame_queue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

// A queue of n slots whose read index stands at `read`, holding `count` elements.
void fill_at(movie_frame_queue<int>& queue, size_t read, size_t count)
{
	for (size_t i = 0; i < read; ++i) {
		queue.push(0);
		queue.pop();
	}
	for (size_t i = 0; i < count; ++i) {
		queue.push(static_cast<int>(i));
	}
}

TEST(MovieFrameQueue, SizeCountsAcrossTheWrap)
{
	struct Case {
		size_t read;
		size_t count;
	};
	// With 11 slots: empty; read 0 / write 3; read 9 / write 2 (wrapped); full.
	const Case cases[] = {{0, 0}, {0, 3}, {9, 4}, {4, 10}};
	for (const auto& c : cases) {
		movie_frame_queue<int> queue(11);
		fill_at(queue, c.read, c.count);
		EXPECT_EQ(queue.size(), c.count) << c.read << " " << c.count;
	}
}

TEST(MovieFrameQueue, ElementsComeOutInOrder)
{
	movie_frame_queue<int> queue(4);
	fill_at(queue, 3, 3);
	EXPECT_EQ(queue.pop(), 0);
	EXPECT_EQ(queue.pop(), 1);
	EXPECT_EQ(queue.size(), 1u);
}

TEST(MovieFrameQueue, ClosingEndsTheWaits)
{
	// A consumer waiting on an empty queue: closed before or during its wait, it ends the same way.
	{
		movie_frame_queue<int> queue(2);
		bool thrown = false;
		std::thread consumer([&] {
			try {
				queue.pop();
			} catch (const sync_queue_is_closed& e) {
				thrown = std::string(e.what()) == "Sync Bounded Queue is closed";
			}
		});
		std::this_thread::sleep_for(std::chrono::milliseconds(10));
		queue.close();
		consumer.join();
		EXPECT_TRUE(thrown);
	}

	// A producer waiting on a full queue throws; one that came too late is refused instead, so
	// try until the close has caught one waiting.
	bool thrown = false;
	for (int attempt = 1; attempt <= 20 && !thrown; ++attempt) {
		movie_frame_queue<int> queue(2);
		ASSERT_TRUE(queue.push(1));
		std::thread producer([&] {
			try {
				queue.push(2);
			} catch (const sync_queue_is_closed&) {
				thrown = true;
			}
		});
		std::this_thread::sleep_for(std::chrono::milliseconds(5 * attempt));
		queue.close();
		producer.join();
		EXPECT_FALSE(queue.push(3)) << "a push after closing is refused at once";
		EXPECT_EQ(queue.pop(), 1) << "what is queued can still be taken";
		EXPECT_THROW(queue.pop(), sync_queue_is_closed);
	}
	EXPECT_TRUE(thrown);
}

} // namespace
