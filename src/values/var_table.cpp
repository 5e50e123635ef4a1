// The variable table over an open-addressing index, entry blocks and packed
// name bytes.
#include "values/var_table.hpp"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/exit_path.hpp"
#include "base/failure.hpp"
#include "values/name_hash.hpp"

namespace velto {
namespace {

constexpr std::size_t firstCapacity = 64;  // a power of two, like every capacity
// Name blocks double from the first size to the last, so that a script with
// a few long names takes little and one with millions takes few blocks.
constexpr std::size_t firstNameBlock = std::size_t{1} << 16;
constexpr std::size_t lastNameBlock = std::size_t{1} << 22;
// Names longer than this get a block of their own, so that a block is never
// left mostly empty.
constexpr std::size_t ownBlockThreshold = firstNameBlock / 8;

// Equal names. (Comparing names of up to 16 bytes with overlapping word
// loads instead of memcmp measured within noise on every let row, 31 pairs.)
[[gnu::always_inline]] inline bool sameName(std::string_view kept, std::string_view name) {
  return kept.size() == name.size() && (kept.empty() || std::memcmp(kept.data(), name.data(), kept.size()) == 0);
}

}  // namespace

// Both prefetch in their own body: a helper holding only the prefetch
// counts as free of effects, and the optimizer drops its calls.
VarTable::Key VarTable::key(std::string_view name) const {
  const std::uint64_t hash = hashName(name);
  if (capacity_ == 0) return {name, hash};
  const Slot& slot = slots()[home(hash)];
  __builtin_prefetch(&slot);
  // Past the caches a redefinition waits for its entry after its slot. While
  // the lines redefine names, read the slot now (cached, or brought by the
  // look-ahead) and start the entry. Not on new names: there the slot is
  // often still on its way, and waiting for it here rather than at the store
  // cost 1.08x-1.12x on distinct names. Measured against the slot prefetch
  // alone (41 pairs under each of three code layouts): 1,000,000 let lines
  // over 100,000 names 0.873x, 0.876x, 0.879x; 1,000 to 10,000 names and
  // distinct names no different. Once the look-ahead runs it asks for the
  // entry a line earlier too; leaving it to the look-ahead there made no
  // difference (100,000 names 1.001x, 0.991x, 0.981x, 31 pairs a layout),
  // and this one also serves the lines whose name it cannot guess.
  if (count_ > cachedEntries && lastStoreReplaced_ && slot.number != 0 && slot.hash == slotHash(hash)) {
    __builtin_prefetch(&entry(slot.number - 1));
  }
  return {name, hash};
}

// The home slot's cache line and the one after it: a new name's probe runs
// on past the end of its home's line in about one lookup in ten at the fill
// a large index keeps (a quarter to a half full), and then waited for memory.
// Against the home's line alone, two runs under three code layouts (31 and
// 41 pairs): 1,000,000 let lines of distinct names 0.952x, 0.955x, 0.937x,
// then 0.967x, 0.952x, 0.946x; 1,000 to 100,000 names no different.
std::uint64_t VarTable::prefetch(std::string_view name) const {
  const std::uint64_t hash = hashName(name);
  if (capacity_ == 0) return hash;
  const std::size_t at = home(hash);
  __builtin_prefetch(&slots()[at]);
  __builtin_prefetch(&slots()[((at | (slotsPerLine - 1)) + 1) & (capacity_ - 1)]);
  return hash;
}

void VarTable::prefetchEntry(std::uint64_t hash) const {
  if (capacity_ == 0) return;
  const Slot& slot = slots()[home(hash)];
  if (slot.number != 0 && slot.hash == slotHash(hash)) __builtin_prefetch(&entry(slot.number - 1));
}

std::string_view VarTable::nameOf(const Entry& entry) {
  const auto last = static_cast<unsigned char>(entry.name.back());
  if (last != longName) return {entry.name.data(), last};
  LongName kept{};
  std::memcpy(&kept, entry.name.data(), sizeof kept);
  return {kept.bytes, kept.size};
}

// Entry n is number n + firstEntryBlock counted from the start of block 0,
// whose size is firstEntryBlock: its top bit names the block, the rest is
// the place in it. The block's origin (where its count would start) turns
// that place into an address with one add: a redefinition waits on this
// between its slot and its entry. Against the block's own address, 8
// instructions a let line fewer (callgrind); 1,000,000 let lines over 1,000
// names 0.982x, 0.983x, 0.985x under the three layouts of
// bench/against-layouts (31 pairs each), the larger tables 0.987x-0.998x.
VarTable::Entry& VarTable::entry(std::uint64_t number) const {
  const std::uint64_t counted = number + firstEntryBlock;
  const auto block = static_cast<int>(std::bit_width(counted)) - 1 - firstEntryBlockBits;
  return *reinterpret_cast<Entry*>(entryOrigins_[static_cast<std::size_t>(block)] + counted * sizeof(Entry));
}

// The slot that holds the name, or the free slot that ends its probe
// sequence. The index is never full, so there is one.
// Inlined: it is most of a text line's lookup.
[[gnu::always_inline]] inline std::size_t VarTable::probe(const Key& key) const {
  const std::uint32_t hash = slotHash(key.hash);
  for (std::size_t i = home(key.hash);; i = (i + 1) & (capacity_ - 1)) {
    const Slot& slot = slots()[i];
    if (slot.number == 0) return i;
    if (slot.hash == hash && sameName(nameOf(entry(slot.number - 1)), key.name)) return i;
  }
}

// The same slot as probe(), found a cache line of slots at a time: a store
// compares every hash in the line and finds its free slots at once, so that
// where its name lies in the line (home, pushed on, or absent with its home
// taken) costs no branch, which for new names in a half full index goes
// either way. Against probe(), 31 pairs: 1,000,000 let lines over 1,000,000
// names 0.894x, 200,000 let lines of distinct names 0.913x, over 1,000 names
// 0.996x (the table benchmark's 1,000 names 0.989x), over 100,000 names
// 0.977x, 10,000 names no different. A text line's lookup keeps probe(): the
// entry's load waits there for the slot's compare alone, where this puts the
// mask's arithmetic before it (1,000,000 text lines over 1,000 names 1.055x,
// and still 1.024x with the home slot tried first).
#if defined(__SSE2__)
[[gnu::always_inline]] inline VarTable::Probed VarTable::probeByLines(const Key& key) const {
  static_assert(slotsPerLine == 8 && sizeof(Slot) == 8 && offsetof(Slot, hash) == 0);
  const std::uint32_t hash = slotHash(key.hash);
  const std::size_t at = home(key.hash);
  std::size_t line = at & ~(slotsPerLine - 1);
  // Two bits a slot, low one first: its hash equals the name's, its number
  // is 0 (free). The slots before the home slot are not on the path.
  unsigned onPath = ~0u << (2 * (at - line));
  const __m128i wanted = _mm_set_epi32(0, static_cast<int>(hash), 0, static_cast<int>(hash));
  for (;;) {
    const auto* slot = reinterpret_cast<const __m128i*>(slots() + line);
    const __m128i first = _mm_packs_epi32(_mm_cmpeq_epi32(_mm_load_si128(slot), wanted),
                                          _mm_cmpeq_epi32(_mm_load_si128(slot + 1), wanted));
    const __m128i second = _mm_packs_epi32(_mm_cmpeq_epi32(_mm_load_si128(slot + 2), wanted),
                                           _mm_cmpeq_epi32(_mm_load_si128(slot + 3), wanted));
    const auto bits = static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(first, second))) & onPath;
    const unsigned free = (bits >> 1) & 0x5555u;
    // The probe ends at the first free slot: only the hashes before it count
    // (a free slot's is 0, which a name's can be too).
    for (unsigned matching = bits & 0x5555u & ((free & (0u - free)) - 1); matching != 0; matching &= matching - 1) {
      const std::size_t k = static_cast<std::size_t>(std::countr_zero(matching)) / 2;
      Entry& candidate = entry(slots()[line + k].number - 1);
      if (sameName(nameOf(candidate), key.name)) return {line + k, &candidate};
    }
    if (free != 0) return {line + static_cast<std::size_t>(std::countr_zero(free)) / 2, nullptr};
    line = (line + slotsPerLine) & (capacity_ - 1);
    onPath = ~0u;
  }
}
#else
inline VarTable::Probed VarTable::probeByLines(const Key& key) const {
  const std::size_t at = probe(key);
  const std::uint32_t number = slots()[at].number;
  return {at, number == 0 ? nullptr : &entry(number - 1)};
}
#endif

const Rin* VarTable::find(const Key& key) const {
  if (capacity_ == 0) return nullptr;
  const Slot& slot = slots()[probe(key)];
  return slot.number == 0 ? nullptr : &entry(slot.number - 1).record;
}

void VarTable::store(const Key& key, const Rin& record) {
  std::size_t at = 0;
  if (capacity_ != 0) {
    const Probed probed = probeByLines(key);
    if (probed.found != nullptr) {
      probed.found->record = record;
      lastStoreReplaced_ = true;
      return;
    }
    at = probed.at;
  }
  lastStoreReplaced_ = false;
  // A new name: the index stays at most half full with it, and at most a
  // quarter full while it stays cached. There a lookup waits on no memory,
  // but a name that was pushed past its home slot costs a mispredicted
  // compare, and a quarter full index pushes far fewer: 1,000,000 let lines
  // over 1,000 names 0.951x, 0.931x, 0.927x under three code layouts (31
  // pairs each); 10,000 names and more no different. Larger indexes stay
  // half full, since every byte of them must come from memory.
  const std::size_t fill = capacity_ < cachedSlots ? 4 : 2;
  if (fill * (count_ + 1) > capacity_) {
    grow();
    at = probe(key);
  }
  addEntry(key.name).record = record;
  slots()[at] = {slotHash(key.hash), static_cast<std::uint32_t>(count_)};  // count_ is now the entry's number + 1
}

const Rin* VarTable::find(std::string_view name) const { return find(Key{name, hashName(name)}); }

Rin VarTable::lookup(std::string_view name) const {
  const Rin* record = find(name);
  if (record == nullptr) raiseFailure("KeyError", "key not found: " + std::string(name), "lookup");
  return *record;
}

VarTable::Entry& VarTable::addEntry(std::string_view name) {
  // Checked here, where the entry's block is chosen, rather than before the
  // index grows: an index of 2^32 slots needs no growing at maxNames names,
  // and entry block 25, which the name after them would open, does not exist.
  if (count_ >= maxNames) outOfMemory();
  const std::uint64_t counted = count_ + firstEntryBlock;
  // (A power of two; has_single_bit would call a library popcount here.)
  if ((counted & (counted - 1)) == 0) {
    const auto block = static_cast<int>(std::bit_width(counted)) - 1 - firstEntryBlockBits;
    ZeroedBlock& fresh = entryBlocks_[static_cast<std::size_t>(block)];
    fresh = ZeroedBlock((firstEntryBlock << block) * sizeof(Entry));
    entryOrigins_[static_cast<std::size_t>(block)] =
        reinterpret_cast<std::uintptr_t>(fresh.as<Entry>()) - (firstEntryBlock << block) * sizeof(Entry);
  }
  Entry& added = entry(count_);
  if (name.size() <= inlineNameSize) {
    std::copy(name.begin(), name.end(), added.name.begin());
    added.name.back() = static_cast<char>(name.size());
  } else {
    const LongName kept{keepName(name), name.size()};
    std::memcpy(added.name.data(), &kept, sizeof kept);
    added.name.back() = static_cast<char>(longName);
  }
  ++count_;
  return added;
}

const char* VarTable::keepName(std::string_view name) {
  if (name.size() > ownBlockThreshold) {
    nameBlocks_.emplace_back(name.size());
    char* kept = nameBlocks_.back().as<char>();
    std::copy(name.begin(), name.end(), kept);
    return kept;
  }
  if (name.size() > blockLeft_) {
    blockLeft_ = std::clamp(2 * nameBlockSize_, firstNameBlock, lastNameBlock);
    nameBlockSize_ = blockLeft_;
    nameBlocks_.emplace_back(blockLeft_);
    blockFree_ = nameBlocks_.back().as<char>();
  }
  char* kept = blockFree_;
  std::copy(name.begin(), name.end(), kept);
  blockFree_ += name.size();
  blockLeft_ -= name.size();
  return kept;
}

void VarTable::grow() {
  const std::size_t capacity = capacity_ == 0 ? firstCapacity : 2 * capacity_;
  ZeroedBlock index(capacity * sizeof(Slot));
  Slot* grown = index.as<Slot>();
  const int shift = 64 - std::countr_zero(capacity);
  // The names are first packed to the front of the old index, which is
  // about to go: half of its slots or more are free, and skipping them one
  // by one would cost a mispredicted branch each. Home slots are the hash's
  // top bits, so the packed names land at about twice their old place (but
  // for a run that wrapped round the end): both passes walk memory in
  // order. A capacity of at most 2^32 takes no more bits than a slot keeps.
  Slot* old = slots();
  std::size_t packed = 0;
  for (std::size_t i = 0; i < capacity_; ++i) {
    const Slot slot = old[i];
    old[packed] = slot;
    packed += slot.number != 0 ? 1 : 0;
  }
  for (std::size_t k = 0; k < packed; ++k) {
    const Slot slot = old[k];
    auto at = static_cast<std::size_t>((std::uint64_t{slot.hash} << 32) >> shift);
    while (grown[at].number != 0) at = (at + 1) & (capacity - 1);
    grown[at] = slot;
  }
  index_ = std::move(index);
  capacity_ = capacity;
  shift_ = shift;
}

void VarTable::release() {
  index_ = ZeroedBlock();
  capacity_ = 0;
  shift_ = 64;
  count_ = 0;
  lastStoreReplaced_ = false;
  for (ZeroedBlock& block : entryBlocks_) block = ZeroedBlock();
  entryOrigins_.fill(0);
  std::vector<ZeroedBlock>().swap(nameBlocks_);
  nameBlockSize_ = 0;
  blockFree_ = nullptr;
  blockLeft_ = 0;
}

}  // namespace velto
