// The player rendering on one thread while the program calls from another,
// as the sound device's callback does; run under ThreadSanitizer too
// (./run tsan), which reports any access the player's lock leaves unguarded.
#include "test_songs.h"

#include "song_renderer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using hsc::SongRenderer;
constexpr int kRate = hsc::kProgramRate;

TEST(PlayerThreads, CallsFromOneThreadWhileAnotherRenders) {
    // As with the sound device: the callback renders while the program calls.
    const auto tune = test_songs::tune();
    const auto tone = test_songs::held_tone();
    SongRenderer player(kRate);
    std::atomic<bool> done{false};
    std::thread callback([&] {
        std::vector<std::int16_t> buffer(768);
        while (!done) {
            player.render(buffer.data(), buffer.size());
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    });
    for (int i = 0; i < 300; ++i) {
        switch (i % 5) {
        case 0:
            player.play(tune.data(), false);
            break;
        case 1:
            player.fade();
            break;
        case 2:
            player.play(tone.data(), true);
            break;
        case 3:
            player.poll();
            break;
        case 4:
            player.stop();
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    player.play(tone.data(), false);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    done = true;
    callback.join();
    EXPECT_TRUE(player.state().playing);
    EXPECT_GT(player.state().ticks, 0u);
}

TEST(PlayerThreads, ACallWaitsForThePieceBeingRenderedAtMost) {
    // The audio thread renders long buffers back to back, never pausing: each
    // call from the program must still get its turn after one piece.
    const auto tune = test_songs::tune();
    SongRenderer player(kRate);
    player.play(tune.data(), false);
    std::atomic<bool> done{false};
    std::thread callback([&] {
        std::vector<std::int16_t> buffer(16 * hsc::kRenderPiece);
        while (!done)
            player.render(buffer.data(), buffer.size());
    });
    for (int i = 0; i < 200; ++i) {
        player.fade();
        player.state();
        if (i % 50 == 0) player.play(tune.data(), false);
    }
    player.stop();
    done = true;
    callback.join();
    EXPECT_LE(player.longest_wait_frames(), hsc::kRenderPiece);
}

} // namespace
