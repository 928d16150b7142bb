// A signal's default action taken from inside its own handler, so that the
// process stops or ends by that signal as if no handler were there: the
// shell and the parent see the signal they expect.
#pragma once

namespace default_action {

// Sets `sig`'s action to the default and lets it happen in this thread. Comes
// back only after a stop, once the process is continued, with `sig` blocked
// again as in its handler and its action still the default. Async-signal-safe.
void take(int sig);

} // namespace default_action
