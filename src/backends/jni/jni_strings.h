// Java strings are UTF-16; ours are UTF-8. NewStringUTF would take only JNI's
// modified UTF-8, which differs for NUL and for characters beyond the BMP.
#pragma once

#include <string>
#include <string_view>

namespace tw {

// Invalid UTF-8 becomes U+FFFD, one per bad byte.
std::u16string utf16FromUtf8(std::string_view utf8);
// An unpaired surrogate becomes U+FFFD.
std::string utf8FromUtf16(std::u16string_view utf16);

}  // namespace tw
