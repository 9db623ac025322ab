#pragma once
// Plain-HTTP addresses: parsing the fetch address and resolving a redirect's Location against it.
#include <string>

struct HttpUrl {
  std::string host;  // as written (an IPv6 literal keeps its brackets)
  int port = 80;
  std::string target = "/";  // path and query, always starting with "/"

  // The host to resolve: without the brackets of an IPv6 literal.
  std::string ConnectHost() const;
};

// Parses an absolute http address. Throws Error: "IOHandler value is not valid" for https (we speak
// plain HTTP only), "Unsupported protocol: <scheme>" for any other scheme, invalid_text otherwise.
HttpUrl ParseHttpUrl(const std::string& url, const char* invalid_text = "Invalid URL");

// The address a Location leads to from base: absolute, scheme-relative, or relative to base's path
// (RFC 3986 §5.2). Throws Error as ParseHttpUrl, and "Invalid redirect location" for a Location
// that would put a line end, space or other control character into the request.
HttpUrl ResolveLocation(const HttpUrl& base, const std::string& location);

// "host" or "host:port" for the Host header: the port only when it is not 80.
std::string HostHeader(const HttpUrl& url);
