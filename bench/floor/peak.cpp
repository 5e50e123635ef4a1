// Peak resident size of a command: runs it and prints its ru_maxrss in KiB.
//
// usage: velto_peak COMMAND [ARGUMENT...]   (stdin, stdout and stderr are the
// caller's). The peak is measured here rather than by the suite's driver
// because a child's peak includes the memory of the process it was spawned
// from; spawned from this small program, that is negligible.
#include <cstdio>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: velto_peak COMMAND [ARGUMENT...]\n", stderr);
    return 2;
  }
  pid_t child = 0;
  if (posix_spawn(&child, argv[1], nullptr, nullptr, argv + 1, environ) != 0) {
    std::perror(argv[1]);
    return 2;
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) {
    std::perror("wait4");
    return 2;
  }
  std::fprintf(stderr, "velto_peak: %ld KiB\n", usage.ru_maxrss);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
