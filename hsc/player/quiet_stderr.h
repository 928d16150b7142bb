// The terminal is the program's display: messages that audio libraries print
// on standard error must not land on it. Each library gets a message handler
// that prints nothing; standard error itself is never touched, since other
// threads (and a window's display connection) use the descriptors meanwhile.
#pragma once

namespace hsc {

// Gives the ALSA and JACK libraries, if the system has them, message handlers
// that print nothing, so that what they report later (from the audio thread)
// stays quiet too.
void silence_audio_library_messages();

} // namespace hsc
