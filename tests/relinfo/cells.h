// Reading the viewer's pictures row by row, as text and attributes.
#pragma once
#include <string>
#include <vector>

struct ImageRows {
    const unsigned char *bytes;
    int rows;

    unsigned char ch(int row, int col) const { return bytes[((row - 1) * 80 + (col - 1)) * 2]; }
    unsigned char attr(int row, int col) const {
        return bytes[((row - 1) * 80 + (col - 1)) * 2 + 1];
    }
    // Columns first..last (1-based, inclusive) as code page bytes.
    std::string text(int row, int first = 1, int last = 80) const;
    // The same as UTF-8, for messages and for comparing with a terminal.
    std::string utf8(int row, int first = 1, int last = 80) const;
    bool blank(int row, int first = 1, int last = 80) const;
};

bool is_blank(unsigned char ch);
