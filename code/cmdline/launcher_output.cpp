// The -get_flags step: the launcher catalogue as the binary file flags.lch or as JSON.

#include "cmdline/cmdline.h"
#include "cmdline/launcher_flags.h"

#include "globalincs/version.h"
#include "graphics/display_list.h"
#include "io/joystick.h"
#include "osapi/dialogs.h"
#include "osapi/osapi.h"
#include "sound/openal.h"
#include "sound/speech.h"

#include <jansson.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// The layout the launcher reads: fixed-size, zero-filled text fields and little-endian integers.
constexpr int EASY_FLAG_NAME_SIZE = 32;
constexpr int FLAG_NAME_SIZE = 20;
constexpr int FLAG_DESCRIPTION_SIZE = 40;
constexpr int FLAG_TYPE_SIZE = 16;
constexpr int FLAG_WEB_URL_SIZE = 256;
constexpr int FLAG_RECORD_SIZE =
	FLAG_NAME_SIZE + FLAG_DESCRIPTION_SIZE + 4 + 4 + 4 + FLAG_TYPE_SIZE + FLAG_WEB_URL_SIZE;
static_assert(FLAG_RECORD_SIZE == 344, "the launcher reads 344-byte flag records");

// What the build supports, as the launcher's bit field and as the JSON form's texts.
constexpr uint8_t BUILD_CAPABILITIES = 15;
const char* const CAPABILITY_NAMES[] = {"OpenAL", "No D3D", "New Sound", "SDL", "Multijoy"};

void put_int(ZRK_string& out, int32_t value)
{
	const auto bits = static_cast<uint32_t>(value);
	for (int shift = 0; shift < 32; shift += 8) {
		out += static_cast<char>((bits >> shift) & 0xFF);
	}
}

// The text cut to the field (keeping room for its terminator) and zero-filled.
void put_text(ZRK_string& out, const char* text, size_t size)
{
	const size_t length = std::min(strlen(text), size - 1);
	out.append(text, length);
	out.append(size - length, '\0');
}

ZRK_string flag_list_bytes()
{
	ZRK_string out;
	put_int(out, EASY_FLAG_NAME_SIZE);
	put_int(out, FLAG_RECORD_SIZE);
	put_int(out, NUM_EASY_FLAGS);
	for (const char* name : Launcher_easy_flags) {
		put_text(out, name, EASY_FLAG_NAME_SIZE);
	}
	put_int(out, Num_launcher_flags);
	for (int i = 0; i < Num_launcher_flags; ++i) {
		const launcher_flag& flag = Launcher_flags[i];
		put_text(out, flag.name, FLAG_NAME_SIZE);
		put_text(out, flag.description, FLAG_DESCRIPTION_SIZE);
		out += static_cast<char>(flag.hco_only ? 1 : 0);
		out.append(3, '\0');
		put_int(out, flag.on_flags);
		put_int(out, flag.off_flags);
		put_text(out, flag.type, FLAG_TYPE_SIZE);
		put_text(out, launcher_flag_web_url(flag).c_str(), FLAG_WEB_URL_SIZE);
	}
	out += static_cast<char>(BUILD_CAPABILITIES);
	return out;
}

// jansson refuses text that is not UTF-8: such a value is left out with its key or slot.
void set_text(json_t* object, const char* key, const char* text)
{
	json_object_set_new(object, key, json_string(text));
}

void append_text(json_t* array, const char* text)
{
	json_array_append_new(array, json_string(text));
}

json_t* text_array(const ZRK_vector<ZRK_string>& texts)
{
	json_t* array = json_array();
	for (const auto& text : texts) {
		append_text(array, text.c_str());
	}
	return array;
}

void add_pref_path(json_t* root)
{
	// Portable and legacy mode keep their files beside the program: no folder to name. Otherwise
	// the folder in the operating system's form, for the launcher to open.
	const bool local = os_is_portable_mode() || os_is_legacy_mode();
	const ZRK_string path = local ? ZRK_string() : os_native_path(os_path_in_preferences(""));
	set_text(root, "pref_path", path.c_str());
}

void add_capabilities(json_t* root)
{
	json_t* caps = json_array();
	for (const char* name : CAPABILITY_NAMES) {
		append_text(caps, name);
	}
	json_object_set_new(root, "caps", caps);
}

void add_voices(json_t* root)
{
	json_t* voices = json_array();
	for (const auto& voice : speech_enumerate_voices()) {
		append_text(voices, voice.second.c_str());
	}
	json_object_set_new(root, "voices", voices);
}

void add_displays(json_t* root)
{
	json_t* displays = json_array();
	for (const display_info& info : gr_get_available_displays()) {
		json_t* display = json_object();
		json_object_set_new(display, "index", json_integer(info.index));
		set_text(display, "name", info.name.c_str());
		json_object_set_new(display, "x", json_integer(info.bounds.x));
		json_object_set_new(display, "y", json_integer(info.bounds.y));
		json_object_set_new(display, "width", json_integer(info.bounds.width));
		json_object_set_new(display, "height", json_integer(info.bounds.height));
		json_t* modes = json_array();
		for (const display_mode& mode : info.modes) {
			json_array_append_new(
				modes, json_pack("{s:i,s:i,s:i}", "x", mode.width, "y", mode.height, "bits", mode.bits));
		}
		json_object_set_new(display, "modes", modes);
		json_array_append_new(displays, display);
	}
	json_object_set_new(root, "displays", displays);
}

void add_openal(json_t* root)
{
	const openal_device_info info = openal_get_device_info();
	json_t* openal = json_object();
	json_object_set_new(openal, "version_major", json_integer(info.version_major));
	json_object_set_new(openal, "version_minor", json_integer(info.version_minor));
	set_text(openal, "default_playback", info.default_playback.c_str());
	set_text(openal, "default_capture", info.default_capture.c_str());
	json_object_set_new(openal, "playback_devices", text_array(info.playback_devices));
	json_object_set_new(openal, "capture_devices", text_array(info.capture_devices));
	json_t* efx = json_object();
	for (const auto& device : info.efx_support) {
		json_object_set_new(efx, device.first.c_str(), json_boolean(device.second));
	}
	json_object_set_new(openal, "efx_support", efx);
	json_object_set_new(root, "openal", openal);
}

} // namespace

int get_flags_output_type()
{
	const cmdline_parm* get_flags_arg = cmdline_find_option("-get_flags");
	const bool found = get_flags_arg != nullptr && get_flags_arg->found();
	HCO_ASSERT_MSG(found, "This function is only valid if -get_flags is present!");
	if (!found || !get_flags_arg->has_argument()) {
		return 0;
	}
	const char* form = get_flags_arg->args;
	if (strcmp(form, "binary") == 0) {
		return 0;
	}
	if (strcmp(form, "json_v1") == 0) {
		return 1;
	}
	if (strcmp(form, "json_v2") == 0) {
		return 2;
	}
	printf("OUTPUT TYPE NOT SUPPORTED!\n");
	return 1;
}

bool cmdline_write_flag_list()
{
	FILE* file = fopen("flags.lch", "wb");
	if (file == nullptr) {
		dialogs_show_message(0, "Error creating flag list for launcher");
		return false;
	}
	const ZRK_string bytes = flag_list_bytes();
	const bool written = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
	return fclose(file) == 0 && written;
}

void flags_json_add_version(json_t* root)
{
	const game_version version = version_current();
	json_t* object = json_object();
	set_text(object, "full", version_full_text());
	json_object_set_new(object, "major", json_integer(version.major));
	json_object_set_new(object, "minor", json_integer(version.minor));
	json_object_set_new(object, "build", json_integer(version.build));
	json_object_set_new(object, "has_revision", json_true());
	json_object_set_new(object, "revision", json_integer(version.revision));
	set_text(object, "revision_str", version_revision_text());
	json_object_set_new(root, "version", object);
}

void flags_json_add_easy_flags(json_t* root)
{
	json_t* easy = json_array();
	for (const char* name : Launcher_easy_flags) {
		append_text(easy, name);
	}
	json_object_set_new(root, "easy_flags", easy);
}

void flags_json_add_flags(json_t* root)
{
	json_t* flags = json_array();
	for (int i = 0; i < Num_launcher_flags; ++i) {
		const launcher_flag& flag = Launcher_flags[i];
		json_t* object = json_object();
		set_text(object, "name", flag.name);
		set_text(object, "description", flag.description);
		json_object_set_new(object, "hco_only", json_boolean(flag.hco_only));
		json_object_set_new(object, "on_flags", json_integer(flag.on_flags));
		json_object_set_new(object, "off_flags", json_integer(flag.off_flags));
		set_text(object, "type", flag.type);
		set_text(object, "web_url", launcher_flag_web_url(flag).c_str());
		json_array_append_new(flags, object);
	}
	json_object_set_new(root, "flags", flags);
}

json_t* cmdline_write_flags_json_v1()
{
	json_t* root = json_object();
	flags_json_add_version(root);
	flags_json_add_easy_flags(root);
	flags_json_add_flags(root);
	add_capabilities(root);
	add_voices(root);
	add_displays(root);
	add_openal(root);
	json_object_set_new(root, "joysticks", io::joystick::buildJoystickInfoArray());
	add_pref_path(root);
	return root;
}

json_t* cmdline_write_flags_json_v2()
{
	json_t* root = json_object();
	flags_json_add_version(root);
	flags_json_add_easy_flags(root);
	flags_json_add_flags(root);
	add_pref_path(root);
	return root;
}

void cmdline_write_flags_output()
{
	const int form = get_flags_output_type();
	if (form == 0) {
		cmdline_write_flag_list();
		return;
	}
	json_t* root = form == 2 ? cmdline_write_flags_json_v2() : cmdline_write_flags_json_v1();
	if (json_is_object(root) || json_is_array(root)) {
		json_dumpf(root, stdout, JSON_INDENT(4));
		fflush(stdout);
	}
	json_decref(root);
}
