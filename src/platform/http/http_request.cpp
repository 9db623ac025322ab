#include "platform/http/http_request.h"

std::string BuildGetRequest(const HttpUrl& url, bool through_proxy, const std::string& cookie) {
  std::string r = "GET ";
  if (through_proxy) r += "http://" + url.host + ":" + std::to_string(url.port);
  r += url.target + " HTTP/1.1\r\n";
  r += "Content-Type: text/html\r\n";
  r += "Host: " + HostHeader(url) + "\r\n";
  r += "Accept: text/html, */*\r\n";
  r += "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n";
  if (!cookie.empty()) r += "Cookie: " + cookie + "\r\n";
  r += "\r\n";
  return r;
}
