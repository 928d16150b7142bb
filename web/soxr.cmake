# libsoxr for WebAssembly from Debian's source package: the resampler the
# player takes the chip's rate to the output rate with, as on the desktop, in
# its plain C form (WebAssembly has none of its SIMD variants), for a browser
# whose audio cannot run at the chip's rate. Defines `soxr`.
debian_source_dir(soxr_dir libsoxr)
set(soxr_src ${soxr_dir}/src)
if(NOT EXISTS ${soxr_src}/soxr.c)
  message(FATAL_ERROR "The libsoxr sources in ${soxr_dir} are incomplete")
endif()

set(AVCODEC_FOUND 0)
set(AVUTIL_FOUND 0)
set(WITH_PFFFT 0)
set(HAVE_FENV_H 1)
set(HAVE_STDBOOL_H 1)
set(HAVE_STDINT_H 1)
set(HAVE_LRINT 1)
set(HAVE_BIGENDIAN 0)
set(WITH_CR32 1)
set(WITH_CR32S 0)
set(WITH_CR64 1)
set(WITH_CR64S 0)
set(WITH_VR32 1)
set(WITH_HI_PREC_CLOCK 1)
set(WITH_FLOAT_STD_PREC_CLOCK 0)
set(WITH_DEV_TRACE 0)
configure_file(${soxr_dir}/soxr-config.h.in ${CMAKE_BINARY_DIR}/soxr-include/soxr-config.h)

set(soxr_sources soxr.c data-io.c dbesi0.c filter.c fft4g64.c cr.c cr32.c fft4g32.c cr64.c vr32.c)
list(TRANSFORM soxr_sources PREPEND ${soxr_src}/)
add_library(soxr STATIC ${soxr_sources})
target_include_directories(soxr SYSTEM PUBLIC ${soxr_src} PRIVATE ${CMAKE_BINARY_DIR}/soxr-include)
target_compile_definitions(soxr PRIVATE SOXR_LIB)
target_compile_options(soxr PRIVATE -w)
