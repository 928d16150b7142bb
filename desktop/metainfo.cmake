# The AppStream metainfo of both programs, for software centres: the
# templates in this folder, with the releases read from debian/changelog.

set(QTX_HOMEPAGE "https://qu0rtex.example.org/qtx-apply"
    CACHE STRING "The project's home page, with the pictures of docs/ in docs/ there")

include(${PROJECT_SOURCE_DIR}/cmake/changelog_releases.cmake)
changelog_releases(QTX_RELEASES ${PROJECT_SOURCE_DIR}/debian/changelog)
set(metainfo_files)
foreach(program apply relinfo)
  set(name org.example.qu0rtex.${program}.metainfo.xml)
  set(title ${QTX_TITLE_${program}})
  configure_file(${name}.in ${CMAKE_CURRENT_BINARY_DIR}/${name} @ONLY)
  list(APPEND metainfo_files ${CMAKE_CURRENT_BINARY_DIR}/${name})
endforeach()
install(FILES ${metainfo_files} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
