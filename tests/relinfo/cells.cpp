/*
 * Reads runs of cells from a picture 80 columns wide: text gives the raw bytes, utf8 the converted
 * glyphs, and blank judges the characters alone, whatever their attributes.
 */
#include "cells.h"
#include "cp437.h"

bool is_blank(unsigned char ch) {
    return ch == ' ' || ch == 0x00 || ch == 0xFF;
}

std::string ImageRows::text(int row, int first, int last) const {
    std::string s;
    for (int c = first; c <= last; ++c)
        s += static_cast<char>(ch(row, c));
    return s;
}

std::string ImageRows::utf8(int row, int first, int last) const {
    std::string s;
    for (int c = first; c <= last; ++c)
        cp437::append_utf8(s, ch(row, c));
    return s;
}

bool ImageRows::blank(int row, int first, int last) const {
    for (int c = first; c <= last; ++c)
        if (!is_blank(ch(row, c))) return false;
    return true;
}
