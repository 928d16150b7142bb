// The terminal is the program's display: messages that audio libraries print
// on standard error must not land on it.
#pragma once

namespace hsc {

// While alive, standard error goes to /dev/null.
class QuietStderr {
  public:
    QuietStderr();
    ~QuietStderr();
    QuietStderr(const QuietStderr &) = delete;
    QuietStderr &operator=(const QuietStderr &) = delete;

  private:
    int saved_ = -1;
};

// Gives the ALSA library, if the system has it, a message handler that prints
// nothing, so that errors it reports later (from the audio thread) stay quiet too.
void silence_alsa_messages();

} // namespace hsc
