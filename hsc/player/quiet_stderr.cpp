/*
 * Looks up each library's own handler setters at run time and installs functions that ignore their
 * arguments, so the program needs neither library to link or run.
 */
#include "quiet_stderr.h"

#include <dlfcn.h>

#include <initializer_list>

namespace hsc {

namespace {

extern "C" void ignore_alsa_message(const char *, int, const char *, int, const char *, ...) {}
extern "C" void ignore_jack_message(const char *) {}

// The same library instance SDL loads later; kept loaded for the process.
void *already_loaded_or_load(const char *name) {
    return dlopen(name, RTLD_NOW | RTLD_LOCAL);
}

} // namespace

void silence_audio_library_messages() {
    using AlsaHandler = void (*)(const char *, int, const char *, int, const char *, ...);
    // A library that won't load, or lacks the setter, is passed over without a message.
    if (void *alsa = already_loaded_or_load("libasound.so.2"))
        if (auto set =
                reinterpret_cast<int (*)(AlsaHandler)>(dlsym(alsa, "snd_lib_error_set_handler")))
            set(&ignore_alsa_message);
    using JackHandler = void (*)(const char *);
    // JACK has separate setters for errors and information, and both take the same handler type.
    if (void *jack = already_loaded_or_load("libjack.so.0"))
        for (const char *setter : {"jack_set_error_function", "jack_set_info_function"})
            if (auto set = reinterpret_cast<void (*)(JackHandler)>(dlsym(jack, setter)))
                set(&ignore_jack_message);
}

} // namespace hsc
