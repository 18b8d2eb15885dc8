// The game-server client's URL: whatever a script sends, the URL that libcurl is handed must carry
// the whole payload in its query, so that the server, decoding the query, reads what the script
// meant (line breaks become spaces by design; the script's own %XX escapes stay its own).
#include <curl/curl.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "net/MyClient.h"

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// What a server makes of a query: %XX is the byte XX, anything else stands for itself.
std::string percentDecode(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        int high = i + 2 < text.size() && text[i] == '%' ? hexValue(text[i + 1]) : -1;
        int low = high >= 0 ? hexValue(text[i + 2]) : -1;
        if (low >= 0) {
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

[[noreturn]] void fail(const char* what, const std::string& payload, const std::string& got) {
    std::fprintf(stderr, "client_url: payload of %zu bytes, got \"%s\"\n", payload.size(),
                 got.c_str());
    fuzz::fail("client_url", what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietLog();
    // Scripts hand the client a C string: it ends at the first NUL.
    std::string payload(reinterpret_cast<const char*>(data), size);
    payload.resize(payload.find('\0') == std::string::npos ? size : payload.find('\0'));

    const std::string encoded = MyClient::encodePayload(payload);
    for (unsigned char byte : encoded) {
        if (byte <= 0x20 || byte >= 0x7F) fail("a byte a URL cannot carry", payload, encoded);
    }

    std::string meant = payload;
    for (char& c : meant) {
        if (c == '\n' || c == '\r') c = ' ';
    }

    const std::string url = "http://127.0.0.1:8080/game?" + encoded;
    CURLU* parsed = curl_url();
    if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
        curl_url_cleanup(parsed);
        fail("libcurl refuses the URL", payload, url);
    }
    char* query = nullptr;
    CURLUcode got = curl_url_get(parsed, CURLUPART_QUERY, &query, 0);
    std::string sent = got == CURLUE_OK && query ? query : "";
    curl_free(query);
    curl_url_cleanup(parsed);
    if (percentDecode(sent) != percentDecode(meant))
        fail("the query loses the payload", payload, sent);
    return 0;
}
