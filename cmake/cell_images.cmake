# add_cell_images(TARGET name HEADER file.h SOURCES a.img ...): compiles the
# pictures into a static library `name` whose header declares one array each;
# the raw .BIN and a PNG of every image land in <binary dir>/images.
function(add_cell_images)
  cmake_parse_arguments(A "" "TARGET;HEADER" "SOURCES" ${ARGN})
  require_sources("picture sources of ${A_TARGET}" ${A_SOURCES})
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${A_TARGET})
  set(bins ${CMAKE_BINARY_DIR}/images)
  set(srcs)
  foreach(s ${A_SOURCES})
    list(APPEND srcs ${CMAKE_CURRENT_SOURCE_DIR}/${s})
  endforeach()
  add_custom_command(
    OUTPUT ${out}/${A_HEADER} ${out}/${A_TARGET}.cpp
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out} ${bins}
    COMMAND imgc --header ${out}/${A_HEADER} --source ${out}/${A_TARGET}.cpp --bin-dir ${bins} ${srcs}
    DEPENDS imgc ${srcs}
    COMMENT "Compiling pictures of ${A_TARGET}")
  add_library(${A_TARGET} STATIC ${out}/${A_TARGET}.cpp ${out}/${A_HEADER})
  target_include_directories(${A_TARGET} PUBLIC ${out})
  # A PNG of every image beside its .BIN, to look at without running anything
  # (in the desktop build, where the renderer is).
  if(EMSCRIPTEN)
    return()
  endif()
  add_custom_command(
    OUTPUT ${out}/pictures.stamp
    COMMAND ${CMAKE_COMMAND} -E make_directory ${bins} ${out}
    COMMAND cellpng --all ${bins} ${srcs}
    COMMAND ${CMAKE_COMMAND} -E touch ${out}/pictures.stamp
    DEPENDS cellpng ${srcs}
    COMMENT "Rendering pictures of ${A_TARGET}")
  add_custom_target(${A_TARGET}_png ALL DEPENDS ${out}/pictures.stamp)
endfunction()
