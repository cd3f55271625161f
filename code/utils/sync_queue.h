#pragma once
// What the bounded producer/consumer queues between threads share (the trace writers' event queue,
// the movie decoder's frame queues).

#include <stdexcept>

// Ends a wait on a queue that was closed meanwhile.
class sync_queue_is_closed : public std::runtime_error {
  public:
	sync_queue_is_closed() : std::runtime_error("Sync Bounded Queue is closed") {}
};
