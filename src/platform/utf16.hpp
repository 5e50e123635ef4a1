// Conversions between the UTF-8 the program works in and the UTF-16 that
// Windows calls take and give.
#pragma once

#include <string>
#include <string_view>

namespace velto {

// Decodes UTF-8. A three-byte form of a surrogate (which the reverse
// conversion writes for an unpaired one) gives that surrogate back, so every
// UTF-16 text survives a round trip. Each byte that does not begin a
// well-formed sequence (stray continuation, overlong form, beyond U+10FFFF,
// cut short) becomes one U+FFFD. Allocates.
std::u16string utf8ToUtf16(std::string_view text);

// Encodes UTF-16 as UTF-8. Windows does not promise well-formed UTF-16 (a file
// name may hold an unpaired surrogate); such a unit is encoded on its own in
// three bytes instead of being replaced. Allocates.
std::string utf16ToUtf8(std::u16string_view text);

// A UTF-8 path in the form the wide Windows calls take: its UTF-16 units,
// one per wchar_t. Allocates.
std::wstring widePath(std::string_view path);

}  // namespace velto
