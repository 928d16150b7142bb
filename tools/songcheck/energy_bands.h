// Where a sound's energy lies: its power spectrum averaged over the whole
// render (Hann windows of 2048 frames, half overlapping), the share of it in
// a band and its centroid.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace qtx::songcheck {

class EnergyBands {
  public:
    EnergyBands(std::span<const std::int16_t> samples, int rate);
    // Share of the energy between lo and hi Hz, 0..1.
    double share(double lo, double hi) const;
    // The energy-weighted mean frequency, Hz.
    double centroid() const;

  private:
    std::vector<double> power_; // one bin every rate_ / kSize Hz
    int rate_;
};

} // namespace qtx::songcheck
