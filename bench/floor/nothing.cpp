// The start-up floor of velto's own linkage: a process that does nothing,
// compiled and linked with velto's flags and loading the same shared
// libraries, so that the two differ only in velto's own start-up work.
// bench/run compares the two binaries' dynamic dependencies and marks the row
// when they differ.
#include <cfenv>

// velto's floating-point reading needs fegetround/fesetround from libm
// (linked in, as velto_link says), and its exceptions need the unwinder,
// which asks the dynamic loader for the object of an address
// (_dl_find_object). Referencing both links this program the same way; the
// pointer is volatile so that link-time optimisation keeps the reference.
int (*volatile keepRoundingMode)() = &std::fegetround;

int main(int argc, char**) {
  try {
    if (argc < 0) throw argc;
  } catch (int) {
    return 1;
  }
  return 0;
}
