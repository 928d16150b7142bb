/*
 * Loads one cell image from either of two kinds of file, told apart by the path's ending. A
 * picture source is parsed whole and one image is picked from it by name; any other file is taken
 * as raw cells, whose height follows from its size and the caller's width.
 */
#include "cell_input.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace qtx::tools {

bool is_picture_source(const std::string &path) {
    return path.size() > 4 && path.compare(path.size() - 4, 4, ".img") == 0;
}

CellImage cell_image_from_bin(const std::string &bytes, int width, const std::string &name) {
    if (width < 1 || width > 80) throw std::runtime_error("width must be 1-80");
    const size_t row = static_cast<size_t>(width) * 2;
    // A cell is two bytes, so at width 80 a row is 160 bytes and 4000 bytes make 25 rows. Empty
    // input is refused, as it would give height 0.
    if (bytes.empty() || bytes.size() % row != 0)
        throw std::runtime_error(name + ": " + std::to_string(bytes.size()) +
                                 " bytes is no whole number of " + std::to_string(width) +
                                 "-cell rows");
    CellImage img;
    img.name = name;
    img.width = width;
    img.height = static_cast<int>(bytes.size() / row);
    img.bytes.assign(bytes.begin(), bytes.end());
    return img;
}

CellImage load_cell_image(const std::string &path, const std::string &name, int width) {
    if (is_picture_source(path)) {
        std::vector<CellImage> all = read_cell_image_file(path);
        // An empty name is enough only for a lone image; otherwise the error below lists the names
        // to choose from.
        if (name.empty() && all.size() == 1) return all.front();
        std::string names;
        for (auto &img : all) {
            if (img.name == name) return img;
            names += " " + img.name;
        }
        throw std::runtime_error(
            path + ": " +
            (name.empty() ? "name one of its images:" : "no image " + name + "; it has:") + names);
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(path + ": cannot open");
    std::ostringstream ss;
    ss << in.rdbuf();
    // Without a '/', npos + 1 wraps to 0 and the whole path is kept. The name then ends at the
    // first dot: "art/logo.v2.bin" gives "logo".
    std::string base = path.substr(path.find_last_of('/') + 1);
    base = base.substr(0, base.find('.'));
    return cell_image_from_bin(ss.str(), width, name.empty() ? base : name);
}

} // namespace qtx::tools
