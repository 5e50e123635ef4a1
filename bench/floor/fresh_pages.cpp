// The memory floor of a large table: takes BYTES of fresh zeroed memory the
// way velto's variable table takes its blocks (velto's own ZeroedBlock: huge
// pages where the system allows them), writes one byte to every 4 KiB page
// of it, and ends. Its CPU time is what the system charges for handing that
// memory out, with none of a table's work. bench/run adds it to the time of
// velto's 1,000-name let row: what the million-name row would take if its
// names cost velto nothing but their memory.
//
// usage: velto_fresh_pages BYTES
#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include "values/zeroed_block.hpp"

int main(int argc, char** argv) {
  char* end = nullptr;
  const unsigned long long bytes = argc == 2 ? std::strtoull(argv[1], &end, 10) : 0;
  if (bytes == 0 || *end != '\0') {
    std::fputs("usage: velto_fresh_pages BYTES (a positive count)\n", stderr);
    return 2;
  }
  const velto::ZeroedBlock block(static_cast<std::size_t>(bytes));
  // volatile: every page is written, though nothing reads it back.
  volatile char* const memory = block.as<char>();
  for (std::size_t at = 0; at < block.size(); at += 4096) memory[at] = 1;
  return 0;
}
