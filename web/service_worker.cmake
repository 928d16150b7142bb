# Writes the site's service worker: the list of every file in SITE, and a
# cache name from their contents, so that any change to the site is a new
# cache. Run after everything else is in the site:
#   cmake -DSITE=DIR -DTEMPLATE=sw.js.in -P service_worker.cmake
cmake_policy(SET CMP0057 NEW) # if(IN_LIST)
file(GLOB_RECURSE files RELATIVE ${SITE} ${SITE}/*)
list(REMOVE_ITEM files sw.js)
# The compressed copies are the server's, not files of the site.
list(FILTER files EXCLUDE REGEX "\\.(br|gz)$")
list(SORT files)
# Kept only once a page has asked for it: the resampling player, which only
# a browser that refuses the chip's rate fetches.
set(on_demand player-resampling.wasm)
# The worker's own code too: how it fills the cache is part of what it holds.
file(SHA256 ${TEMPLATE} sums)
set(sums "sw.js.in ${sums}\n")
set(site_files "")
set(on_demand_files "")
# Each file with the start of its SHA-256, which the worker checks it by.
foreach(f ${files})
  file(SHA256 ${SITE}/${f} sum)
  string(APPEND sums "${f} ${sum}\n")
  string(SUBSTRING ${sum} 0 32 digest)
  if(f IN_LIST on_demand)
    list(APPEND on_demand_files "'./${f}': '${digest}'")
  else()
    list(APPEND site_files "'./${f}': '${digest}'")
  endif()
endforeach()
list(JOIN site_files ", " site_files)
list(JOIN on_demand_files ", " on_demand_files)
string(SHA256 build_id "${sums}")
string(SUBSTRING ${build_id} 0 16 build_id)
# Rewritten only when it changes, so an unchanged build stays the same worker.
configure_file(${TEMPLATE} ${SITE}/sw.js @ONLY)
