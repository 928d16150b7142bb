# AdPlug and libbinio for WebAssembly, from Debian's source packages: only
# the HSC player.
# Defines `adplug_hsc` (headers as <adplug/...> and <binstr.h>, as installed).

include(${CMAKE_CURRENT_SOURCE_DIR}/debian_sources.cmake)
debian_source_dir(adplug_dir adplug)
debian_source_dir(binio_dir libbinio)
set(adplug_dir ${adplug_dir}/src)
set(binio_dir ${binio_dir}/src)
if(NOT EXISTS ${adplug_dir}/hsc.cpp OR NOT EXISTS ${binio_dir}/binio.h.in)
  message(FATAL_ERROR "The adplug and libbinio sources in ${debian_sources} are incomplete")
endif()

# libbinio's configured header, with the choices Debian's own build makes.
set(include_dir ${CMAKE_BINARY_DIR}/adplug-include)
set(ENABLE_IOSTREAM 1)
set(ENABLE_STRING 1)
set(ISO_STDLIB 1)
set(WITH_MATH 1)
set(TYPE_INT "long long")
set(TYPE_FLOAT "long double")
configure_file(${binio_dir}/binio.h.in ${include_dir}/binio.h @ONLY)
foreach(h binstr.h binfile.h)
  configure_file(${binio_dir}/${h} ${include_dir}/${h} COPYONLY)
endforeach()
file(GLOB adplug_headers ${adplug_dir}/*.h)
file(COPY ${adplug_headers} DESTINATION ${include_dir}/adplug)

# The player plays on its own chip (third_party/nuked_opl): none of AdPlug's
# emulators is built.
set(adplug_sources hsc.cpp player.cpp fprovide.cpp debug.c)
list(TRANSFORM adplug_sources PREPEND ${adplug_dir}/)
add_library(adplug_hsc STATIC ${adplug_sources} ${binio_dir}/binio.cpp ${binio_dir}/binstr.cpp
                              ${binio_dir}/binfile.cpp ${PROJECT_SOURCE_DIR}/web/adplug_no_database.cpp)
# System headers, as the installed ones are: their warnings are not ours.
target_include_directories(adplug_hsc SYSTEM PUBLIC ${include_dir} PRIVATE ${include_dir}/adplug)
target_compile_definitions(adplug_hsc PRIVATE stricmp=strcasecmp)
target_compile_options(adplug_hsc PRIVATE -w -include strings.h)
# Written for C++ before 17 ("register" variables).
set_target_properties(adplug_hsc PROPERTIES CXX_STANDARD 14)
