# Writes the site's service worker: the list of every file in SITE, and a
# cache name from their contents, so that any change to the site is a new
# cache. Run after everything else is in the site:
#   cmake -DSITE=DIR -DTEMPLATE=sw.js.in -P service_worker.cmake
file(GLOB_RECURSE files RELATIVE ${SITE} ${SITE}/*)
list(REMOVE_ITEM files sw.js)
# The compressed copies are the server's, not files of the site.
list(FILTER files EXCLUDE REGEX "\\.(br|gz)$")
list(SORT files)
set(sums "")
set(site_files "'./'")
foreach(f ${files})
  file(SHA256 ${SITE}/${f} sum)
  string(APPEND sums "${f} ${sum}\n")
  string(APPEND site_files ", './${f}'")
endforeach()
string(SHA256 build_id "${sums}")
string(SUBSTRING ${build_id} 0 16 build_id)
# Rewritten only when it changes, so an unchanged build stays the same worker.
configure_file(${TEMPLATE} ${SITE}/sw.js @ONLY)
