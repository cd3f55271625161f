#pragma once
// Per-frame shader uniform memory: the kinds of uniform block the renderers bind buffer ranges to.

// The shader uniform block a buffer range feeds.
enum class uniform_block_type : int;
