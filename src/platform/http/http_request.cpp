/*
 * Builds a GET request as one string, ending in the blank line that closes the head.
 */
#include "platform/http/http_request.h"

std::string BuildGetRequest(const HttpUrl& url, bool through_proxy, const std::string& cookie,
                            const RangeAsk& range) {
  std::string r = "GET ";
  if (through_proxy) r += "http://" + url.host + ":" + std::to_string(url.port);
  r += url.target + " HTTP/1.1\r\n";
  r += "Content-Type: text/html\r\n";
  r += "Host: " + HostHeader(url) + "\r\n";
  r += "Accept: text/html, */*\r\n";
  r += "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n";
  if (!cookie.empty()) r += "Cookie: " + cookie + "\r\n";
  // A start of 500 alone gives "Range: bytes=500-", and with last 999 it gives "bytes=500-999";
  // If-Range is sent only together with a Range.
  if (range.start >= 0) {
    r += "Range: bytes=" + std::to_string(range.start) + "-" + (range.last >= 0 ? std::to_string(range.last) : "") +
         "\r\n";
    if (!range.if_range.empty()) r += "If-Range: " + range.if_range + "\r\n";
  }
  r += "\r\n";
  return r;
}
