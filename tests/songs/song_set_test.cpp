// The ten songs side by side, from their modules: a listener tells any two
// apart within two bars, by tempo, key and melody, groove, or the lead's
// rhythm.
#include "module_figures.h"
#include "module_layout.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace qtx::songcheck;

constexpr const char *kSongs[] = {"trakkk",  "trance", "adthelib", "wvbombe",  "techno",
                                  "example", "reverb", "live2",    "illusion", "rainbow"};
// The songs on the electronic kit, which only tempo and groove can tell apart.
constexpr const char *kElectronicKit[] = {"trakkk", "trance", "wvbombe", "techno"};

constexpr double kMaxPitchLikeness = 0.95;
constexpr double kSameTempoBpm = 1;
// A listener takes two tempi within about 5 % of each other for one.
constexpr double kHeardTempoRatio = 1.05;
// Below this two bars share too few of their onsets to be heard as one groove:
// a half-time groove measures about 0.8 against a four-on-the-floor.
constexpr double kMaxOnsetLikeness = 0.8;
// Tempi this close are one tempo; no more than two songs may share one.
constexpr double kOneTempoRatio = 1.02;
constexpr std::size_t kMaxSongsAtOneTempo = 2;
constexpr double kMaxLeadLikeness = 0.9;

// The notes of each committed song named, in that order; none where one
// cannot be read.
std::vector<ModuleNotes> committed_notes(std::span<const char *const> names) {
    std::vector<ModuleNotes> notes;
    for (const char *name : names) {
        const std::vector<std::uint8_t> module =
            test_files::read_bytes(fs::path(SONGS_DIR) / (std::string(name) + ".hsc"));
        EXPECT_GT(module.size(), hsc::kPatternOffset) << name;
        if (module.size() <= hsc::kPatternOffset) return {};
        notes.push_back(module_notes(module.data()));
    }
    return notes;
}

TEST(SongSet, NoTwoSongsShareTheirTempoAndTheirPitchClasses) {
    const std::vector<ModuleNotes> notes = committed_notes(kSongs);
    ASSERT_EQ(notes.size(), std::size(kSongs));
    for (std::size_t i = 0; i < notes.size(); ++i)
        for (std::size_t j = i + 1; j < notes.size(); ++j) {
            const double a = tempo_bpm(notes[i]), b = tempo_bpm(notes[j]);
            const double pitch = pitch_likeness(pitch_classes(notes[i]), pitch_classes(notes[j]));
            EXPECT_FALSE(std::abs(a - b) < kSameTempoBpm && pitch > kMaxPitchLikeness)
                << kSongs[i] << " and " << kSongs[j] << " both at " << a << " BPM, pitch classes "
                << pitch << " alike";
        }
}

TEST(SongSet, TheSongsOnOneKitDifferInTempoOrGroove) {
    const std::vector<ModuleNotes> notes = committed_notes(kElectronicKit);
    ASSERT_EQ(notes.size(), std::size(kElectronicKit));
    for (std::size_t i = 0; i < notes.size(); ++i)
        for (std::size_t j = i + 1; j < notes.size(); ++j) {
            const double a = tempo_bpm(notes[i]), b = tempo_bpm(notes[j]);
            const double onsets = onset_likeness(onset_pattern(notes[i]), onset_pattern(notes[j]));
            EXPECT_TRUE(std::max(a, b) / std::min(a, b) >= kHeardTempoRatio ||
                        onsets <= kMaxOnsetLikeness)
                << kElectronicKit[i] << " at " << a << " BPM and " << kElectronicKit[j] << " at "
                << b << " BPM, onsets " << onsets << " alike";
        }
}

TEST(SongSet, AtMostTwoSongsShareATempo) {
    const std::vector<ModuleNotes> notes = committed_notes(kSongs);
    ASSERT_EQ(notes.size(), std::size(kSongs));
    for (std::size_t i = 0; i < notes.size(); ++i) {
        std::string near;
        std::size_t count = 0;
        for (std::size_t j = 0; j < notes.size(); ++j) {
            const double a = tempo_bpm(notes[i]), b = tempo_bpm(notes[j]);
            if (std::max(a, b) / std::min(a, b) < kOneTempoRatio) {
                ++count;
                near += std::string(" ") + kSongs[j];
            }
        }
        EXPECT_LE(count, kMaxSongsAtOneTempo) << "at " << tempo_bpm(notes[i]) << " BPM:" << near;
    }
}

TEST(SongSet, EachLeadHasItsOwnRhythm) {
    const std::vector<ModuleNotes> notes = committed_notes(kSongs);
    ASSERT_EQ(notes.size(), std::size(kSongs));
    for (std::size_t i = 0; i < notes.size(); ++i)
        for (std::size_t j = i + 1; j < notes.size(); ++j) {
            const double likeness = onset_likeness(lead_rhythm(notes[i]), lead_rhythm(notes[j]));
            EXPECT_LE(likeness, kMaxLeadLikeness)
                << "the leads of " << kSongs[i] << " and " << kSongs[j]
                << " strike the same rows of the bar (" << likeness << ")";
        }
}

} // namespace
