# Hardening of the optimised Linux builds, as Debian builds its packages:
# checked variants of the C library's buffer functions where the compiler
# knows the buffer's size, and relocations resolved at start-up, after which
# the tables they live in are read-only. Debug builds have no optimisation
# for the checks to work with, and the sanitizers check more than both.
# Included before any target is made, so that every program and library of
# the build, the benchmarks' reference programs too, is built alike.
if(NOT WIN32 AND NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize")
  set(velto_optimised $<CONFIG:Release,RelWithDebInfo,MinSizeRel>)
  # (Undefined first: some compilers define it themselves, and defining it
  # again warns.)
  add_compile_options($<${velto_optimised}:-U_FORTIFY_SOURCE> $<${velto_optimised}:-D_FORTIFY_SOURCE=2>)
  add_link_options($<${velto_optimised}:LINKER:-z,relro,-z,now>)
endif()
