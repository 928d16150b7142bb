/*
 * Makes OPL2 chips by enum value and translates those values to and from their names through one
 * table. A caller turns a name into an Emulator, then either builds a chip directly or takes a
 * factory that builds one whenever it is called. AdPlug's emulators are all created at kChipRate,
 * and the one that writes stereo is wrapped so that its callers also get one sample a frame.
 */
#include "emulators.h"

#include "nuked_opl2.h"

#include <adplug/kemuopl.h>
#include <adplug/nemuopl.h>
#include <adplug/temuopl.h>
#include <adplug/wemuopl.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace hsc {

namespace {

constexpr std::pair<Emulator, std::string_view> kNames[] = {
    {Emulator::kNuked, "nuked"}, {Emulator::kNukedOpl3, "nuked-opl3"},
    {Emulator::kWoody, "woody"}, {Emulator::kKen, "ken"},
    {Emulator::kMame, "mame"},
};

// AdPlug's OPL3 emulator always writes both sides, and mixes its right one a
// sample apart for some channels: the left one is what an OPL2 puts out.
class LeftOfStereo : public Copl {
  public:
    explicit LeftOfStereo(std::unique_ptr<Copl> stereo) : stereo_(std::move(stereo)) {}
    void write(int reg, int val) override { stereo_->write(reg, val); }
    void setchip(int n) override {
        Copl::setchip(n);
        stereo_->setchip(n);
    }
    void init() override { stereo_->init(); }
    // Here samples counts frames, and the wrapped chip writes two shorts for each, so the even
    // indexes hold the left side. A request for 1300 runs as 512, 512 and 276, which bounds the
    // scratch buffer.
    void update(short *buf, int samples) override {
        constexpr int kChunk = 512;
        buffer_.resize(std::size_t{2} * kChunk);
        while (samples > 0) {
            const int n = std::min(samples, kChunk);
            stereo_->update(buffer_.data(), n);
            for (int i = 0; i < n; ++i)
                buf[i] = buffer_[2 * static_cast<std::size_t>(i)];
            buf += n;
            samples -= n;
        }
    }

  private:
    std::unique_ptr<Copl> stereo_;
    std::vector<short> buffer_;
};

} // namespace

std::string_view emulator_name(Emulator emulator) {
    for (const auto &[e, name] : kNames)
        if (e == emulator) return name;
    return {};
}

// The match is exact, so "Nuked" with a capital finds nothing.
std::optional<Emulator> emulator_by_name(std::string_view name) {
    for (const auto &[e, n] : kNames)
        if (n == name) return e;
    return std::nullopt;
}

std::unique_ptr<Copl> make_opl(Emulator emulator) {
    switch (emulator) {
    case Emulator::kNuked:
        return std::make_unique<NukedOpl2>();
    case Emulator::kNukedOpl3:
        return std::make_unique<LeftOfStereo>(std::make_unique<CNemuopl>(kChipRate));
    case Emulator::kWoody:
        // The flags ask for 16-bit samples and mono, so no wrapper is needed.
        return std::make_unique<CWemuopl>(kChipRate, true, false);
    case Emulator::kKen:
        return std::make_unique<CKemuopl>(kChipRate, true, false);
    case Emulator::kMame:
        return std::make_unique<CTemuopl>(kChipRate, true, false);
    }
    return nullptr;
}

SongRenderer::ChipMaker chip_maker(Emulator emulator) {
    // The value is captured by copy, so the factory may outlive this call.
    return [emulator] { return make_opl(emulator); };
}

} // namespace hsc
