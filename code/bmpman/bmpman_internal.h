#pragma once
// Shared inside the bitmap manager only: the block storage and the slot helpers.

#include "bmpman/bmpman.h"

#include <array>
#include <memory>

using bitmap_block = std::array<bitmap_slot, BM_BLOCK_SIZE>;

// Each block is allocated on its own, so appending one moves no slot.
extern ZRK_vector<std::unique_ptr<bitmap_block>> bm_blocks;

// The still-image extensions in order of preference, and their types.
constexpr int BM_NUM_TYPES = 6;
extern const char* bm_ext_list[BM_NUM_TYPES];
extern const BM_TYPE bm_type_list[BM_NUM_TYPES];

// Every field up to lock_uses to zero; gr_info stays.
void bm_clear_slot(bitmap_slot& entry);
// A free slot as release leaves it.
void bm_clear_released_slot(bitmap_slot& entry);
uint32_t bm_next_signature();

// The used slot of the handle when it is the one the handle names, else null (no report).
bitmap_slot* bm_valid_slot(int handle);

// Two names are equal when the parts before their last '.' (or the whole names) are equal
// ignoring case.
bool bm_names_equal_ignoring_extension(const char* a, const char* b);

// Takes the bytes charged to the slot off the total.
void bm_uncharge(bitmap_slot& entry);

// Drops the cached read-back pixels of the handle (BitmapLookup).
void bm_lookup_cache_drop(int handle);

// Runs f(slot) for every slot of every block, in handle order.
template <typename F>
void bm_for_each_slot(F f)
{
	for (auto& block : bm_blocks) {
		for (auto& slot : *block) {
			f(slot);
		}
	}
}
