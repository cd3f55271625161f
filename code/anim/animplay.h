#pragma once
// The ANI player: the registry of loaded ANI files (shared by name, reference-counted), decoding
// instances that unpack one frame after another, and the playback list that advances, draws and
// releases playing animations by elapsed time.

#include "anim/packunpack.h"

// Playing records: 24 live in a static pool, each either on the playback list or in the free pool
// (both circular lists around their sentinel).
constexpr int MAX_ANIM_INSTANCES = 24;
extern anim_instance Anim_instances[MAX_ANIM_INSTANCES];
extern anim_instance Anim_free_list;
extern anim_instance Anim_render_list;
// While set every playing record keeps its frame.
extern bool Anim_paused;

void anim_init();
// Advances and draws every playing record of the screen, releasing those that finish or fail.
void anim_render_all(int screen_id, float frametime);
// 0, or -1 when the record is finished or failed.
int anim_show_next_frame(anim_instance* instance, float frametime);
void anim_reverse_direction(anim_instance* ai);
void anim_release_playing(anim_instance* instance);
// Releases the playing records of screen 1 (the briefing map).
void anim_release_screen_instances();
// The next record played uses a frame time of 0.
void anim_skip_next_frametime();

// Reads the header fields from the file's current position into the record.
void anim_read_header(anim* ptr, CFILE* file);
// The record of the file (the name's part before its first '.', plus ".ani"), shared by name;
// null when the file cannot be opened or is refused.
anim* anim_load(const char* filename, int path_type = CF_TYPE_ANY);
// 0 when the record was destroyed, -1 when it is still loaded or used, -2 when it is unknown.
int anim_free(anim* ptr);

anim_instance* init_anim_instance(anim* ptr, int bpp);
// The frame buffer holding the next frame, or null when there is none.
ubyte* anim_unpack_next_frame(anim_instance* instance, bool aabitmap, int bpp);
void free_anim_instance(anim_instance* inst);

// The byte at the instance's file_offset + offset of the streamed file.
ubyte anim_stream_byte(anim_instance* ai, int offset);
bool anim_instance_is_streamed(anim_instance* ai);
