// The signals the terminal display answers: a stop from the shell (the
// terminal goes back to it first), a continue, a resize, and any signal that
// ends the program (the terminal goes back before it ends). What follows a
// continue or a resize is done by the key wait, which a byte on a pipe wakes.
#pragma once
#include <csignal>

namespace term::job_signals {

// Installs the handlers. Job control is left alone when the shell that started
// the program has none (it ignores SIGTSTP). Stops and continues are then
// taken by the calling thread alone, inside an Accepting scope; the threads it
// makes later keep them blocked: a stop taken by a thread that another's stop
// froze would act after the continue that should have undone it.
void install();

// While it lives, the installing thread takes stops and continues: around the
// terminal's waits and calls, which may raise SIGTTIN and SIGTTOU.
class Accepting {
  public:
    Accepting();
    ~Accepting();
    Accepting(const Accepting &) = delete;
    Accepting &operator=(const Accepting &) = delete;

  private:
    sigset_t was_;
    bool changed_ = false;
};

// The default actions again, where this installed others.
void restore_defaults();

// Readable when something came; -1 when the pipe could not be made (a resize
// or a continue is then seen at the next key).
int wake_fd();

// A resize is not among them: its byte only wakes the wait, which then reads
// the size.
struct Events {
    bool resumed = false; // continued after a stop of any kind
};
// What came since the last call.
Events take();

} // namespace term::job_signals
