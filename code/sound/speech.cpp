#include "sound/speech.h"

#include "libs/jansson.h"
#include "options/Option.h"
#include "osapi/outwnd.h"

bool speech_set_voice(int /*voice*/)
{
	return false;
}

ZRK_vector<speech_voice> speech_enumerate_voices()
{
	return {};
}

namespace {

// Filled once: voices installed while the program runs are offered from the next start on.
ZRK_vector<speech_voice> Voice_cache;

ZRK_vector<speech_voice> speech_voice_values()
{
	if (Voice_cache.empty()) {
		Voice_cache = speech_enumerate_voices();
		if (Voice_cache.empty()) {
			Voice_cache.emplace_back(0, "No voices loaded");
		}
	}
	return Voice_cache;
}

json_t* speech_voice_to_json(const speech_voice& voice)
{
	return json_pack("{s:i, s:s}", "id", voice.first, "name", voice.second.c_str());
}

speech_voice speech_voice_from_json(json_t* value)
{
	int id = 0;
	const char* name = nullptr;
	json_error_t error;
	if (json_unpack_ex(value, &error, 0, "{s:i, s:s}", "id", &id, "name", &name) != 0) {
		throw json_exception(error);
	}
	return {id, name};
}

bool speech_voice_changed(const speech_voice& voice, bool initial)
{
	if (initial) {
		return false;
	}
	// The voice is stored by position; one that no longer exists simply reads with the old voice.
	// Without a speech output there is no volume or rate to hand to the new voice.
	if (!speech_set_voice(voice.first)) {
		outwnd_log("Could not select text-to-speech voice %d (%s)\n", voice.first, voice.second.c_str());
	}
	return true;
}

const auto Voice_option = options::OptionSetup<speech_voice>("Speech.Voice", {"TTS Voice", 1918},
	{"The voice used to read text", 1919})
							  .category({"Audio", 1826})
							  .importance(3)
							  .flags({options::OptionFlags::ForceMultiValueSelection})
							  .valueEnumerator(speech_voice_values)
							  .display([](const speech_voice& voice) { return voice.second; })
							  .serializer(speech_voice_to_json)
							  .deserializer(speech_voice_from_json)
							  .defaultFunc([] { return speech_voice_values().front(); })
							  .changeListener(speech_voice_changed)
							  .finish();

} // namespace
