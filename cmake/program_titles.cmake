# What each program calls itself: the window's title, the desktop entry's and
# the software centre's name, the web page's title. Written here only; the
# programs read it from the header program_title_header() makes.
set(QTX_TITLE_apply "Qu0RTEX Application Form")
set(QTX_TITLE_relinfo "Qu0RTEX Release Information")

# program_title_header(TARGET PROGRAM): gives TARGET the header
# program_title.h, with PROGRAM's title as kProgramTitle.
function(program_title_header target program)
  set(title ${QTX_TITLE_${program}})
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${program}_title)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/program_title.h.in ${dir}/program_title.h @ONLY)
  target_include_directories(${target} PRIVATE ${dir})
endfunction()
