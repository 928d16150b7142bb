// The background music player: HSC-Tracker modules on an OPL2 FM chip,
// played from a constant module image while the program goes on.
//
// Which player answers these calls is chosen at link time, by the one file
// linked that defines them:
//   hsc/player/player_calls.cpp            the sound device (hsc_player), on the desktop
//   hsc/web/player_calls_web.cpp           messages to the page's audio thread (hsc_web_calls)
//   tests/apply/doubles/recording_player.cpp  a log of the calls, for the programs' tests
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// Starts `module` from its first position, replacing any song playing.
// `polling` 0: the player works in its own tick; non-zero: each tick is only
// marked pending and worked off by PollFMM. `chain` is accepted for the
// calling convention of the original interface and changes nothing here.
void PlayMode(unsigned char polling, unsigned char chain, const unsigned char *module);
// In polling mode works off one pending tick (call it once a tick); nothing otherwise.
void PollFMM(void);
// Silence at once; with nothing playing, nothing happens.
void StopFMM(void);
// Fades the song to silence over 63 ticks; it runs on silently until stopped.
void FadeFMM(void);

#ifdef __cplusplus
}
#endif
