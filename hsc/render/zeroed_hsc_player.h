// AdPlug's HSC player with the state its rewind leaves alone set too: the
// channels' frequency registers, slides and frequencies. The upstream player
// keeps whatever the allocation held there, and a song that slides or rests
// before a channel's first note writes that garbage to the chip, so two
// renders of one song differed. A real chip starts with them at zero.
#pragma once

#include <adplug/hsc.h>

#include <algorithm>
#include <iterator>

namespace hsc {

class ZeroedHscPlayer : public ChscPlayer {
  public:
    using ChscPlayer::ChscPlayer;

    void rewind(int subsong) override {
        std::fill(std::begin(adl_freq), std::end(adl_freq), 0);
        std::fill(std::begin(channel), std::end(channel), hscchan{});
        ChscPlayer::rewind(subsong);
    }
};

} // namespace hsc
