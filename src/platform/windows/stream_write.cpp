// Writes to the standard streams with the C runtime's _write, in binary mode.
#include "platform/stream_write.hpp"

#include <algorithm>
#include <cerrno>
#include <cstddef>

#include <fcntl.h>
#include <io.h>

namespace velto {

void putStandardStreamsInBinaryMode() {
  _setmode(0, _O_BINARY);
  _setmode(1, _O_BINARY);
  _setmode(2, _O_BINARY);
}

bool writePieces(int fd, std::span<const std::string_view> pieces) {
  for (std::string_view piece : pieces) {
    while (!piece.empty()) {
      // _write takes an unsigned int count; larger pieces go in slices.
      const auto slice = static_cast<unsigned>(std::min<std::size_t>(piece.size(), 1u << 30));
      const int written = _write(fd, piece.data(), slice);
      if (written < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      if (written == 0) return false;  // the stream will take no more
      piece.remove_prefix(static_cast<std::size_t>(written));
    }
  }
  return true;
}

bool writeAll(int fd, std::string_view bytes) { return writePieces(fd, {&bytes, 1}); }

}  // namespace velto
