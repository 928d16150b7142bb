# The Debian source packages the web build compiles for WebAssembly, fetched
# into the build folder the first time (web/fetch_debian_source.sh).
set(debian_sources ${CMAKE_BINARY_DIR}/debian-sources)
set(debian_source_packages adplug libbinio libsoxr)

# debian_source_dir(VAR PACKAGE): the unpacked source folder of PACKAGE.
function(debian_source_dir var package)
  file(GLOB found LIST_DIRECTORIES true ${debian_sources}/${package}-*)
  if(NOT found)
    message(STATUS "Fetching the Debian sources of ${debian_source_packages}")
    execute_process(COMMAND ${PROJECT_SOURCE_DIR}/web/fetch_debian_source.sh ${debian_sources}
                            ${debian_source_packages}
                    RESULT_VARIABLE fetched)
    if(NOT fetched EQUAL 0)
      message(FATAL_ERROR "Could not fetch the Debian sources of ${debian_source_packages}")
    endif()
    file(GLOB found LIST_DIRECTORIES true ${debian_sources}/${package}-*)
  endif()
  if(NOT found)
    message(FATAL_ERROR "No Debian source of ${package} in ${debian_sources}")
  endif()
  list(GET found 0 dir)
  set(${var} ${dir} PARENT_SCOPE)
endfunction()
