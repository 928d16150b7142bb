# The metainfo's releases read from a change log of two entries (single- and
# two-digit days, an item on two lines, characters XML and CMake lists treat
# specially) against the elements expected.
#   cmake -DMODULE=... -DCHANGELOG=... -DEXPECTED=... -P releases_test.cmake
include(${MODULE})
changelog_releases(xml ${CHANGELOG})
file(READ ${EXPECTED} expected)
string(STRIP "${expected}" expected)
string(STRIP "${xml}" xml)
if(NOT xml STREQUAL expected)
  message(FATAL_ERROR "releases read:\n${xml}\nexpected:\n${expected}")
endif()
