// Addresses the menus open: checked and encoded before any program sees them.
#include <cctype>

#include "fuzz_support.h"
#include "host/app/url_opener.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string address = fuzz::Text(data, size);
  std::string url, error;
  if (host::UrlOpener::Prepare(address, url, error)) {
    // What is accepted is http(s) made only of RFC 3986's characters (no blank, control,
    // quote, backslash or byte above ASCII), whatever the address held.
    std::string scheme = url.substr(0, 8);
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme.rfind("http://", 0) != 0 && scheme.rfind("https://", 0) != 0) __builtin_trap();
    for (unsigned char c : url)
      if (c <= ' ' || c >= 0x7f || c == '"' || c == '`' || c == '\\' || c == '<' || c == '>' || c == '{' || c == '}' ||
          c == '|' || c == '^')
        __builtin_trap();
  }
  host::UrlOpener::Printable(address);
  return 0;
}
