# AdPlug and libbinio for WebAssembly, from Debian's source packages: only
# the HSC player and the emulator the player uses.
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

# The emulator the desktop player uses, read from the player's own header so
# that both always play through the same one.
file(STRINGS ${PROJECT_SOURCE_DIR}/hsc/render/emulator.h emulator_line
     REGEX "constexpr Emulator kPlayerEmulator = Emulator::k[A-Za-z0-9]+")
string(REGEX MATCH "Emulator::k[A-Za-z0-9]+" player_emulator "${emulator_line}")
string(REPLACE "Emulator::k" "" player_emulator "${player_emulator}")
string(TOLOWER "${player_emulator}" player_emulator)
# Nuked reduced to an OPL2 is the project's own copy (third_party/nuked_opl):
# nothing of AdPlug's.
set(emulator_sources_nuked "")
set(emulator_sources_nukedopl3 nukedopl.c nemuopl.cpp)
set(emulator_sources_woody woodyopl.cpp)
set(emulator_sources_ken adlibemu.c)
set(emulator_sources_mame fmopl.c temuopl.cpp)
if(NOT DEFINED emulator_sources_${player_emulator})
  message(FATAL_ERROR "No AdPlug sources known for the player's emulator '${player_emulator}'")
endif()

set(adplug_sources hsc.cpp player.cpp fprovide.cpp debug.c ${emulator_sources_${player_emulator}})
list(TRANSFORM adplug_sources PREPEND ${adplug_dir}/)
add_library(adplug_hsc STATIC ${adplug_sources} ${binio_dir}/binio.cpp ${binio_dir}/binstr.cpp
                              ${binio_dir}/binfile.cpp ${PROJECT_SOURCE_DIR}/web/adplug_no_database.cpp)
# System headers, as the installed ones are: their warnings are not ours.
target_include_directories(adplug_hsc SYSTEM PUBLIC ${include_dir} PRIVATE ${include_dir}/adplug)
target_compile_definitions(adplug_hsc PRIVATE stricmp=strcasecmp)
target_compile_options(adplug_hsc PRIVATE -w -include strings.h)
# Written for C++ before 17 ("register" variables).
set_target_properties(adplug_hsc PROPERTIES CXX_STANDARD 14)
