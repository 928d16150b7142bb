# The application-form program, and the same code as a library for the tests
# (its `main` renamed to `apply_main`, the display headless).

# The program needs every picture; until all of them exist it is not built.
set(apply_needed_pictures
    FIRST MAINMENU KEUZE1H KEUZE1 KEUZE2H KEUZE2 KEUZE3H KEUZE3 SUBMENU
    SUB1H SUB1 SUB2H SUB2 SUB3H SUB3 SUB4H SUB4 SUB5H SUB5 SUB6H SUB6
    ABOUT GEN HQ_DIST COURIER COMPOSE ARTIST CODER SAVE_IT END BEGIN_APP END_APP)
file(GLOB apply_picture_files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/screens/*.img)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${apply_picture_files})
set(apply_present_pictures)
foreach(f ${apply_picture_files})
  file(STRINGS ${f} image_lines REGEX "^image +[A-Za-z0-9_]+")
  foreach(l ${image_lines})
    string(REGEX REPLACE "^image +([A-Za-z0-9_]+).*" "\\1" n "${l}")
    list(APPEND apply_present_pictures ${n})
  endforeach()
endforeach()
set(apply_missing_pictures)
foreach(n ${apply_needed_pictures})
  if(NOT n IN_LIST apply_present_pictures)
    list(APPEND apply_missing_pictures ${n})
  endif()
endforeach()
if(apply_missing_pictures OR NOT TARGET apply_screens)
  message(STATUS "apply: pictures still missing (${apply_missing_pictures}); program not built")
  return()
endif()

set(apply_sources ${CMAKE_CURRENT_SOURCE_DIR}/apply.cpp ${CMAKE_CURRENT_SOURCE_DIR}/save_file.cpp)

if(TARGET console_native AND TARGET apply_songs AND TARGET hsc_player)
  add_executable(apply ${apply_sources})
  target_include_directories(apply PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/hsc)
  target_link_libraries(apply PRIVATE console_native apply_screens apply_songs hsc_player)
else()
  message(STATUS "apply: terminal display, songs or player not there yet; program not built")
endif()

# The test folder supplies the songs and a player that only records its calls.
if(BUILD_TESTING AND EXISTS ${PROJECT_SOURCE_DIR}/tests/apply/CMakeLists.txt)
  add_library(apply_under_test STATIC ${apply_sources})
  target_compile_definitions(apply_under_test PRIVATE main=apply_main)
  target_include_directories(apply_under_test PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}
                             PRIVATE ${PROJECT_SOURCE_DIR}/hsc)
  target_link_libraries(apply_under_test PUBLIC apply_screens console_headless apply_test_doubles)
endif()
