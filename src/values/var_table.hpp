// The variable table: names (exact bytes) to records, for the whole run.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "values/rin.hpp"
#include "values/zeroed_block.hpp"

namespace velto {

// An open-addressing hash table kept small, since every byte it touches for a
// new name costs: an index of 8-byte slots (linear probing, at most half full,
// and a quarter while it fits the caches), each holding the top half of a
// name's hash and the number of its entry; entries (record and name) added in
// order to blocks that are never moved, each block twice the size of the one
// before; names too long for an entry packed into name blocks (the longest
// into blocks of their own). A name's home slot is its hash's top bits, so
// growing copies the index in order. Every hash match is confirmed by length
// and bytes. The index and the blocks are zeroed memory (see ZeroedBlock).
//
// The table holds at most maxNames names: with them the index has 2^32
// slots, all that 32-bit hashes can place, and the entry blocks are full.
// Far more memory than a machine has would be needed to get there; a name
// beyond it ends the run with "out of memory".
class VarTable {
 public:
  // A name with its hash, computed once per statement. Making it starts
  // loading the name's slot (and, while lines redefine names in a large
  // table, the entry the slot names), so that the table's memory arrives
  // while the caller works on the rest of the line.
  struct Key {
    std::string_view name;
    std::uint64_t hash{0};
  };

  Key key(std::string_view name) const;

  // Starts loading the name's slot and the cache line after it, which its
  // probe may reach, for a statement still to come. Returns the name's hash,
  // for prefetchEntry.
  std::uint64_t prefetch(std::string_view name) const;
  // Starts loading the entry that the home slot of the name with this hash
  // names, if its hash matches: for a lookup a line away, whose slot was
  // asked for a line before.
  void prefetchEntry(std::uint64_t hash) const;
  // Whether the table has outgrown a core's own cache, so that looking a
  // name up waits for memory unless its slot was prefetched. Counted by the
  // entries rather than by the index, which stays cached up to 16,384 names:
  // the entries outgrow the core's cache first, and neighbours streaming
  // through memory empty the shared cache, where a redefinition then waits
  // for its slot and its entry in turn. Against the index's measure, under
  // 13 such neighbours: 1,000,000 let lines over 10,000 names 0.726x, 0.606x
  // and 0.758x under the three layouts of bench/against-layouts (31 pairs
  // each), over 6,000 and 15,000 names 0.756x and 0.689x, text lines over
  // 10,000 names 0.601x (41 pairs); 1,000 to 1,000,000 names no different.
  // Quiet it costs the look-ahead's own work where the shared cache would
  // have served: over 10,000 names 1.008x, 1.074x and 1.062x, over 6,000
  // names 1.030x, over 15,000 names 0.970x, text lines over 10,000 names
  // 0.86x.
  bool outgrewCaches() const { return count_ > cachedEntries; }
  // Whether the last store redefined a name: while lines do, the next let
  // line most likely does too.
  bool redefining() const { return lastStoreReplaced_; }

  // Inserts the name or replaces its record. Copies both; may allocate
  // (refused memory ends the run with "out of memory").
  void store(const Key& key, const Rin& record);
  void store(std::string_view name, const Rin& record) { store(key(name), record); }

  // The record stored under the name, or null when there is none. The
  // pointer stays valid until the table is released.
  const Rin* find(const Key& key) const;
  // (A text line looks its name up at once: no use starting a load early.)
  const Rin* find(std::string_view name) const;

  bool contains(std::string_view name) const { return find(name) != nullptr; }

  // A copy of the record stored under `name`; raises "KeyError"
  // "key not found: " + name when there is none.
  Rin lookup(std::string_view name) const;

  // Frees every entry and every name.
  void release();

  std::size_t size() const { return count_; }

  static constexpr std::size_t maxNames = (std::size_t{1} << 31) - 64;
  // 256 KiB of entries, what a core's own cache holds: past it a redefined
  // name's entry is mostly not cached, so key() starts loading it early, and
  // the look-ahead runs.
  static constexpr std::size_t cachedEntries = std::size_t{1} << 12;

 private:
  // An entry fills one cache line, so that a redefinition in a large table
  // nearly always waits for two loads: its slot, then its entry (which key()
  // starts early while lines redefine names). Names of up
  // to 39 bytes (nearly all) lie in the entry itself, their length in the
  // last byte, so that confirming a match reads no other memory. A longer
  // name is kept in a name block; the entry holds a LongName for it instead,
  // and its last byte is longName.
  struct alignas(64) Entry {
    Rin record;
    std::array<char, 40> name{};
  };
  static_assert(sizeof(Entry) == 64);
  static constexpr std::size_t inlineNameSize = 39;
  static constexpr unsigned char longName = 0xff;
  struct LongName {
    const char* bytes;
    std::size_t size;
  };
  static_assert(sizeof(LongName) <= inlineNameSize);

  static std::string_view nameOf(const Entry& entry);

  std::size_t home(std::uint64_t hash) const { return static_cast<std::size_t>(hash >> shift_); }
  Entry& entry(std::uint64_t number) const;
  std::size_t probe(const Key& key) const;
  // A probe's end: the name's slot and entry, or the free slot it would take.
  // Handing back the entry its compare confirmed spares a redefinition
  // reading the slot again and working out the entry's address once more:
  // 20 instructions a let line fewer (callgrind), and fewer registers kept
  // across the name's compare. 1,000,000 let lines over 1,000 names 0.988x,
  // 0.997x, 0.987x under the three layouts of bench/against-layouts (51 pairs
  // each), over 10,000 and 100,000 names 0.989x-0.997x.
  struct Probed {
    std::size_t at;
    Entry* found;
  };
  Probed probeByLines(const Key& key) const;
  Entry& addEntry(std::string_view name);
  const char* keepName(std::string_view name);
  void grow();

  // number == 0 marks a free slot; otherwise it is the entry number + 1.
  struct Slot {
    std::uint32_t hash;  // the top half of the name's hash
    std::uint32_t number;
  };
  // 256 KiB of slots: what a core's own cache holds with room to spare.
  static constexpr std::size_t cachedSlots = std::size_t{1} << 15;
  static std::uint32_t slotHash(std::uint64_t hash) { return static_cast<std::uint32_t>(hash >> 32); }
  Slot* slots() const { return index_.as<Slot>(); }
  // The index starts on a cache line (a ZeroedBlock does).
  static constexpr std::size_t slotsPerLine = ZeroedBlock::alignment / sizeof(Slot);

  ZeroedBlock index_;
  std::size_t capacity_{0};
  int shift_{64};  // 64 - log2(capacity): a home slot is the hash's top bits
  std::size_t count_{0};
  bool lastStoreReplaced_{false};  // whether the last store redefined a name

  // Block b holds firstEntryBlock << b entries; 25 blocks hold maxNames.
  static constexpr int firstEntryBlockBits = 6;
  static constexpr std::size_t firstEntryBlock = std::size_t{1} << firstEntryBlockBits;
  std::array<ZeroedBlock, 31 - firstEntryBlockBits> entryBlocks_;
  // Each block's origin: its address less (its first entry's count) times
  // the size of an entry, so that entry() adds count times size to it.
  std::array<std::uintptr_t, 31 - firstEntryBlockBits> entryOrigins_{};
  static_assert(maxNames == firstEntryBlock * ((std::size_t{1} << (31 - firstEntryBlockBits)) - 1));

  // The bytes of every long name, packed into blocks that are never moved.
  std::vector<ZeroedBlock> nameBlocks_;
  std::size_t nameBlockSize_{0};  // of the last shared block
  char* blockFree_{nullptr};
  std::size_t blockLeft_{0};
};

}  // namespace velto
