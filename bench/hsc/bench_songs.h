// Short modules that between them use what the songs use: FM and additive
// voices, feedback noise, vibrato and tremolo, the other waveforms, fast and
// slow envelopes, and the rhythm mode's drums.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct BenchSong {
    std::string name;
    std::vector<std::uint8_t> image;
};

std::vector<BenchSong> bench_songs();
