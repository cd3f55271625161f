#pragma once
// The editor's record of which XSTR id each translatable text was read with, so that saving writes
// the text back with the same id. Keyed by the exact text; the same text may be recorded more than
// once, and the oldest record answers.

constexpr int FHASH_BUCKETS = 253;

// The bucket of a text: its bytes added as signed values, the absolute sum modulo the bucket count.
int fhash_hash(const char* str);

// Records the text with its id; refused (an assertion) while the record is not active.
void fhash_add(const char* str, int id);
// The id the text was first recorded with; -2 when it never was (or the text is null).
int fhash_find(const char* str);

bool fhash_is_active();
// Empties every bucket without releasing the entries (once, before the first addition).
void fhash_reset();
void fhash_activate();
// Releases every entry and empties the buckets; the active state stays.
void fhash_free_all();
