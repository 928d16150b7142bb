# What is installed besides the programs: man pages, the user's guide, the
# copyright and the change log. The Debian package is made from debian/.

find_program(GZIP gzip REQUIRED)
set(packaging_out ${CMAKE_BINARY_DIR}/packaging)

# The change log is debian/changelog; its newest entry names this version,
# and the metainfo's releases come from it: a new entry configures again.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/debian/changelog)
file(STRINGS ${PROJECT_SOURCE_DIR}/debian/changelog changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^[a-z0-9.+-]+ \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "debian/changelog starts with \"${changelog_top}\", "
                      "not with version ${PROJECT_VERSION} of CMakeLists.txt")
endif()

# Compressed as Debian keeps them (no time stamp inside, so that a rebuild
# gives the same bytes).
set(packaging_files)
function(compressed_copy template name)
  configure_file(${template} ${packaging_out}/${name} @ONLY)
  add_custom_command(
    OUTPUT ${packaging_out}/${name}.gz
    COMMAND ${GZIP} -9nkf ${packaging_out}/${name}
    DEPENDS ${template}
    COMMENT "Compressing ${name}")
  set(packaging_files ${packaging_files} ${packaging_out}/${name}.gz PARENT_SCOPE)
endfunction()

# The man pages name the folder of the modules, which the prefix given at
# install time decides: build/man/ holds them as this build's prefix has it
# (`man -l build/man/apply.6`), and the install writes them anew for its own.
set(VERSION ${PROJECT_VERSION})
set(man_out ${CMAKE_BINARY_DIR}/man)
foreach(program apply relinfo)
  configure_file(${PROJECT_SOURCE_DIR}/man/${program}.6.in ${man_out}/${program}.6 @ONLY)
endforeach()
configure_file(${PROJECT_SOURCE_DIR}/cmake/install_man_pages.cmake.in
               ${packaging_out}/install_man_pages.cmake @ONLY)
install(SCRIPT ${packaging_out}/install_man_pages.cmake)

install(FILES docs/usage.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
# Debian's packaging installs these two itself.
option(QTX_INSTALL_COPYRIGHT "Install the copyright and the change log" ON)
if(QTX_INSTALL_COPYRIGHT)
  compressed_copy(${PROJECT_SOURCE_DIR}/debian/changelog changelog)
  install(FILES ${packaging_out}/changelog.gz debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()
add_custom_target(packaging_files ALL DEPENDS ${packaging_files})
