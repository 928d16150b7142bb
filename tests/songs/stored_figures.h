// The render figures of a committed song, as songcheck wrote them for this
// test run (the song_renders fixture), once for every test that judges them.
#pragma once

#include "render_figures.h"

#include <optional>
#include <string>

// nullopt, with a test failure saying why, when the figures are missing or
// were measured on another module than the committed one.
std::optional<qtx::songcheck::RenderFigures> stored_figures(const std::string &song);
