/*
 * Translates emulators to short text names and back through one table, so both directions agree;
 * an emulator missing from it gives an empty name, an unknown name gives nullopt.
 */
#include "emulator.h"

#include <utility>

namespace hsc {

namespace {

constexpr std::pair<Emulator, std::string_view> kNames[] = {
    {Emulator::kNuked, "nuked"}, {Emulator::kNukedOpl3, "nuked-opl3"},
    {Emulator::kWoody, "woody"}, {Emulator::kKen, "ken"},
    {Emulator::kMame, "mame"},
};

} // namespace

std::string_view emulator_name(Emulator emulator) {
    for (const auto &[e, name] : kNames)
        if (e == emulator) return name;
    return {};
}

std::optional<Emulator> emulator_by_name(std::string_view name) {
    for (const auto &[e, n] : kNames)
        if (n == name) return e;
    return std::nullopt;
}

} // namespace hsc
