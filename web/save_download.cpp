// Saving in a web page: the form's file is offered as a download under its
// name, the same bytes the desktop writes. A download the page could not
// start counts as a failed save, and the program says so.
#include "save_file.h"

#include <emscripten/emscripten.h>

#include <cerrno>

namespace {

EM_JS(int, offer_download, (const char *name, const unsigned char *data, int size),
      { return Module.qtxDownload(UTF8ToString(name), HEAPU8.slice(data, data + size)) ? 1 : 0; });

} // namespace

int save_file(const char *name, const unsigned char *data, std::size_t size) {
    return offer_download(name, data, static_cast<int>(size)) ? 0 : ECANCELED;
}
