/*
 * Builds the expected file text from the header picture, the 23 given rows and the footer: 42 rows
 * of 82 bytes make 3444.
 */
#include "saved_form.h"

#include "cell.h"
#include "screens.h"

std::string saved_form(const unsigned char *rows) {
    std::string out;
    auto put = [&out](const unsigned char *cells, int n) {
        for (int y = 1; y <= n; ++y) {
            out += "\r\n";
            for (int x = 1; x <= 80; ++x)
                out += static_cast<char>(cells[con::cell_offset(80, x, y)]);
        }
    };
    put(BEGIN_APP, 6);
    put(rows, 23);
    put(END_APP, 13);
    return out;
}
