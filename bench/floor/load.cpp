// The load bench/run --load puts on the machine's other CPUs: a program that
// never stops reading and writing memory far larger than the shared cache,
// in order and at scattered places, so that the measured programs share the
// last-level cache and the memory bus with it as they would with a busy
// neighbour. bench/run starts it, pins it and ends it.
//
// usage: velto_load [MIB]   (64 MiB unless told)
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
  char* end = nullptr;
  const unsigned long mib = argc >= 2 ? std::strtoul(argv[1], &end, 10) : 64;
  if (argc > 2 || mib == 0 || (end != nullptr && *end != '\0')) {
    std::fputs("usage: velto_load [MIB] (a positive count)\n", stderr);
    return 2;
  }
  std::vector<std::uint64_t> memory(static_cast<std::size_t>(mib) << 17, 1);
  const std::size_t words = memory.size();
  std::uint64_t sum = 0;
  std::uint64_t scatter = 0x9e3779b97f4a7c15;
  for (;;) {
    for (std::size_t at = 0; at < words; at += 8) {  // a word from every cache line
      sum += memory[at];
      memory[at] = sum;
    }
    for (std::size_t k = 0; k < words / 16; ++k) {
      scatter = scatter * 6364136223846793005u + 1442695040888963407u;
      std::uint64_t& word = memory[static_cast<std::size_t>(scatter >> 33) % words];
      sum ^= word;
      word = sum;
    }
    // A volatile store each pass: the loop has an effect, so it may not be
    // dropped, nor assumed to end.
    *static_cast<volatile std::uint64_t*>(&memory[0]) = sum;
  }
}
