// The variable table over an open-addressing index, entry blocks and packed
// name bytes.
#include "values/var_table.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

#include "front/failure.hpp"
#include "values/name_hash.hpp"

namespace velto {
namespace {

constexpr std::size_t firstCapacity = 64;  // a power of two, like every capacity
constexpr int entryBlockBits = 12;
constexpr std::size_t entryBlockSize = std::size_t{1} << entryBlockBits;
constexpr std::size_t nameBlockSize = std::size_t{1} << 16;
// Names longer than this get a block of their own, so that a block is never
// left mostly empty.
constexpr std::size_t ownBlockThreshold = nameBlockSize / 8;

// Equal names, without a library call for the short names nearly every
// script uses: up to 16 bytes are compared with two overlapping loads each.
bool sameName(std::string_view kept, std::string_view name) {
  const std::size_t size = kept.size();
  if (size != name.size()) return false;
  const char* a = kept.data();
  const char* b = name.data();
  if (size > 16) return std::memcmp(a, b, size) == 0;
  if (size >= 8) {
    return ((detail::load64(a) ^ detail::load64(b)) | (detail::load64(a + size - 8) ^ detail::load64(b + size - 8))) == 0;
  }
  if (size >= 4) {
    return ((detail::load32(a) ^ detail::load32(b)) | (detail::load32(a + size - 4) ^ detail::load32(b + size - 4))) == 0;
  }
  return size == 0 || (a[0] == b[0] && a[size / 2] == b[size / 2] && a[size - 1] == b[size - 1]);
}

}  // namespace

VarTable vars;

VarTable::Key VarTable::key(std::string_view name) const {
  const std::uint64_t hash = hashName(name);
  if (capacity_ != 0) __builtin_prefetch(&slots_[home(hash)]);
  return {name, hash};
}

std::string_view VarTable::nameOf(const Entry& entry) {
  const auto last = static_cast<unsigned char>(entry.name.back());
  if (last != longName) return {entry.name.data(), last};
  const char* bytes = nullptr;
  std::memcpy(&bytes, entry.name.data(), sizeof bytes);
  std::size_t length = 0;
  for (std::size_t i = longLengthBytes; i > 0; --i) {
    length = (length << 8) | static_cast<unsigned char>(entry.name[sizeof bytes + i - 1]);
  }
  return {bytes, length};
}

VarTable::Entry& VarTable::entry(std::uint64_t number) const {
  return entryBlocks_[static_cast<std::size_t>(number >> entryBlockBits)]
                     [static_cast<std::size_t>(number & (entryBlockSize - 1))];
}

const Rin* VarTable::find(const Key& key) const {
  if (capacity_ == 0) return nullptr;
  for (std::size_t i = home(key.hash);; i = (i + 1) & (capacity_ - 1)) {
    const Slot& slot = slots_[i];
    if (slot.number == 0) return nullptr;
    if (slot.hash != key.hash) continue;
    const Entry& found = entry(slot.number - 1);
    if (sameName(nameOf(found), key.name)) return &found.record;
  }
}

void VarTable::store(const Key& key, const Rin& record) {
  // Grow first, so that the table stays at most half full with the new name.
  if (2 * (count_ + 1) > capacity_) grow();
  for (std::size_t i = home(key.hash);; i = (i + 1) & (capacity_ - 1)) {
    Slot& slot = slots_[i];
    if (slot.number == 0) {
      addEntry(key.name).record = record;
      slot = {key.hash, count_};  // count_ is now the new entry's number + 1
      return;
    }
    if (slot.hash != key.hash) continue;
    Entry& found = entry(slot.number - 1);
    if (sameName(nameOf(found), key.name)) {
      found.record = record;
      return;
    }
  }
}

const Rin* VarTable::find(std::string_view name) const { return find(Key{name, hashName(name)}); }

Rin VarTable::lookup(std::string_view name) const {
  const Rin* record = find(name);
  if (record == nullptr) raiseFailure("KeyError", "key not found: " + std::string(name), "lookup");
  return *record;
}

VarTable::Entry& VarTable::addEntry(std::string_view name) {
  if ((count_ & (entryBlockSize - 1)) == 0) entryBlocks_.push_back(std::make_unique<Entry[]>(entryBlockSize));
  Entry& added = entry(count_);
  if (name.size() <= inlineNameSize) {
    std::copy(name.begin(), name.end(), added.name.begin());
    added.name.back() = static_cast<char>(name.size());
  } else {
    const char* kept = keepName(name);
    std::memcpy(added.name.data(), &kept, sizeof kept);
    std::size_t length = name.size();
    for (std::size_t i = 0; i < longLengthBytes; ++i, length >>= 8) {
      added.name[sizeof kept + i] = static_cast<char>(length & 0xff);
    }
    added.name.back() = static_cast<char>(longName);
  }
  ++count_;
  return added;
}

const char* VarTable::keepName(std::string_view name) {
  if (name.size() > ownBlockThreshold) {
    nameBlocks_.push_back(std::make_unique_for_overwrite<char[]>(name.size()));
    std::copy(name.begin(), name.end(), nameBlocks_.back().get());
    return nameBlocks_.back().get();
  }
  if (name.size() > blockLeft_) {
    nameBlocks_.push_back(std::make_unique_for_overwrite<char[]>(nameBlockSize));
    blockFree_ = nameBlocks_.back().get();
    blockLeft_ = nameBlockSize;
  }
  char* kept = blockFree_;
  std::copy(name.begin(), name.end(), kept);
  blockFree_ += name.size();
  blockLeft_ -= name.size();
  return kept;
}

void VarTable::grow() {
  const std::size_t capacity = capacity_ == 0 ? firstCapacity : 2 * capacity_;
  auto slots = std::make_unique<Slot[]>(capacity);
  const int shift = 64 - std::countr_zero(capacity);
  // Home slots are the hash's top bits, so old slot i's names land at about
  // 2i: the copy walks both indexes in order.
  for (std::size_t i = 0; i < capacity_; ++i) {
    const Slot& slot = slots_[i];
    if (slot.number == 0) continue;
    auto at = static_cast<std::size_t>(slot.hash >> shift);
    while (slots[at].number != 0) at = (at + 1) & (capacity - 1);
    slots[at] = slot;
  }
  slots_ = std::move(slots);
  capacity_ = capacity;
  shift_ = shift;
}

void VarTable::release() {
  slots_.reset();
  capacity_ = 0;
  shift_ = 64;
  count_ = 0;
  std::vector<std::unique_ptr<Entry[]>>().swap(entryBlocks_);
  std::vector<std::unique_ptr<char[]>>().swap(nameBlocks_);
  blockFree_ = nullptr;
  blockLeft_ = 0;
}

}  // namespace velto
