# build_flags.cmake -- how every build of the game is compiled: warnings on, the sanitizers a test
# build asks for, hardening as distributions build their programs, and no trace of the folder it was
# built in, so that two builds of one commit give the same program. Included before any target is made.

add_compile_options(-Wall -Wextra)
# Every warning an error, for checking a compiler's verdict (a release root's, say) in one status.
option(QUAVER_WERROR "Treat warnings as errors" OFF)
if(QUAVER_WERROR)
  add_compile_options(-Werror)
endif()

# QUAVER_SANITIZE: empty, "address,undefined" or "thread".
set(QUAVER_SANITIZE "" CACHE STRING "Sanitizers to build with")
if(QUAVER_SANITIZE)
  add_compile_options(-fsanitize=${QUAVER_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${QUAVER_SANITIZE})
endif()

option(QUAVER_HARDENING "Fortified functions, stack protector, full RELRO and PIE" ON)
if(QUAVER_HARDENING)
  include(CheckPIESupported)
  check_pie_supported()
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  add_compile_options(-fstack-protector-strong)
  # Fortified functions need the optimizer: a debug build would only earn a warning. A packager's
  # own _FORTIFY_SOURCE level in CXXFLAGS is kept.
  if(NOT CMAKE_CXX_FLAGS MATCHES "_FORTIFY_SOURCE")
    add_compile_options($<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
  endif()
  add_link_options(LINKER:-z,relro,-z,now)
endif()

# File names in messages and debug data are given from the top of the source or the build folder.
# The build folder is named last, so that it wins when it lies inside the source folder.
add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}=. -ffile-prefix-map=${CMAKE_BINARY_DIR}=.)
