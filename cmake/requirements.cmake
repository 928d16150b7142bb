# What the build needs from the system, each with the Debian package that
# brings it, and a check that stops configure naming every source file that is
# missing. Nothing here is optional: a build without one of them would leave
# out a program or its tests without saying so.

find_package(PkgConfig)
if(NOT PKG_CONFIG_FOUND)
  message(FATAL_ERROR "pkg-config is missing: install the Debian package pkgconf")
endif()

# require_pkg(PREFIX MODULE PACKAGE): the pkg-config MODULE as the imported
# target PkgConfig::PREFIX.
function(require_pkg prefix module package)
  pkg_check_modules(${prefix} QUIET IMPORTED_TARGET GLOBAL ${module})
  if(NOT ${prefix}_FOUND)
    message(FATAL_ERROR "The library ${module} is missing: install the Debian package ${package}"
                        "${requirement_hint}")
  endif()
endfunction()

# require_package(NAME PACKAGE): find_package(NAME), loudly.
macro(require_package name package)
  find_package(${name} QUIET)
  if(NOT ${name}_FOUND)
    message(FATAL_ERROR "${name} is missing: install the Debian package ${package}"
                        "${requirement_hint}")
  endif()
endmacro()

# require_program(VAR NAME PACKAGE): the full path of the program NAME in VAR.
function(require_program var name package)
  find_program(${var} ${name})
  if(NOT ${var})
    message(FATAL_ERROR "The program ${name} is missing: install the Debian package ${package}")
  endif()
endfunction()

# require_sources(WHAT FILE...): FILEs relative to the current source folder.
function(require_sources what)
  set(missing)
  foreach(f ${ARGN})
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${f})
      file(RELATIVE_PATH shown ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/${f})
      list(APPEND missing ${shown})
    endif()
  endforeach()
  if(missing)
    list(JOIN missing ", " missing)
    message(FATAL_ERROR "Missing ${what}: ${missing}")
  endif()
endfunction()

# The web build brings its own AdPlug and needs none of the rest (web/).
if(EMSCRIPTEN)
  return()
endif()

require_pkg(ADPLUG adplug libadplug-dev)
require_pkg(SDL2 sdl2 libsdl2-dev)
require_pkg(X11 x11 libx11-dev)
require_pkg(SOXR soxr libsoxr-dev)
require_pkg(EBUR128 libebur128 libebur128-dev)
require_pkg(TINFO tinfo libncurses-dev)
require_package(Threads libc6-dev)
require_package(PNG libpng-dev)
require_package(ZLIB zlib1g-dev)
if(BUILD_TESTING)
  set(requirement_hint ", or configure with -DBUILD_TESTING=OFF to build without the tests")
  require_package(GTest libgtest-dev)
  require_pkg(VTERM vterm libvterm-dev)
  unset(requirement_hint)
endif()
