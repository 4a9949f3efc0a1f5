// Addresses the menus open: checked and encoded before any program sees them.
#include "fuzz_support.h"
#include "host/app/url_opener.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string address = fuzz::Text(data, size);
  std::string url, error;
  if (host::UrlOpener::Prepare(address, url, error)) {
    // What is accepted is plain http(s) with no byte a shell or an opener could misread.
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) __builtin_trap();
    for (unsigned char c : url)
      if (c <= ' ' || c >= 0x7f || c == '"' || c == '\'' || c == '`' || c == '\\' || c == '<' || c == '>')
        __builtin_trap();
  }
  host::UrlOpener::Printable(address);
  return 0;
}
