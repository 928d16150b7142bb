# What is installed besides the programs (man pages, the copyright and the
# change log), and the Debian package and source tarball that CPack makes:
#   cpack -G DEB                           in the build folder
#   cpack --config CPackSourceConfig.cmake

set(QTX_PACKAGE qtx-apply)
set(QTX_MAINTAINER "Qu0RTEX <qu0rtex@example.org>"
    CACHE STRING "Maintainer named in the Debian package")

find_program(GZIP gzip REQUIRED)
set(packaging_out ${CMAKE_BINARY_DIR}/packaging)

# Man pages and the change log, compressed as Debian keeps them (no time stamp
# inside, so that a rebuild gives the same bytes).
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

set(VERSION ${PROJECT_VERSION})
foreach(program apply relinfo)
  compressed_copy(${PROJECT_SOURCE_DIR}/man/${program}.6 ${program}.6)
  install(FILES ${packaging_out}/${program}.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
endforeach()
compressed_copy(${PROJECT_SOURCE_DIR}/packaging/changelog.in changelog)
add_custom_target(packaging_files ALL DEPENDS ${packaging_files})

install(FILES ${packaging_out}/changelog.gz packaging/copyright README.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME ${QTX_PACKAGE})
set(CPACK_PACKAGE_VENDOR "Qu0RTEX")
set(CPACK_PACKAGE_CONTACT ${QTX_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Qu0RTEX application form and release viewer, text-mode demo programs")
set(CPACK_PACKAGE_DESCRIPTION
    "Two full-screen text-mode programs of the demo group Qu0RTEX: apply, the
group's application form with FM music, menus and six forms saved as text
files, and relinfo, a viewer of the group's release information. Both draw
in the terminal they are started from or, started from a desktop menu, in a
window that shows the screen as a VGA card does.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${QTX_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "")

set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME ${QTX_PACKAGE}-${PROJECT_VERSION})
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git" "/build[^/]*/" "/out/" "\\\\.QTX$" "~$")

include(CPack)
