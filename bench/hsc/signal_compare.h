// How far one rendering of a song is from another: level, waveform and
// spectrum, each after matching the level (emulators differ in output gain).
#pragma once

#include <cstdint>
#include <vector>

struct Comparison {
    double level_db;        // RMS of the candidate relative to the reference
    double wave_snr_db;     // reference power over the power of the sample difference
    double spectrum_snr_db; // the same on magnitude spectra (deaf to phase)
    int lag;                // samples the candidate is late by
};

Comparison compare(const std::vector<std::int16_t> &reference,
                   const std::vector<std::int16_t> &candidate);
