#include "platform/http/http_client.h"

#include "platform/error.h"

// Placeholder until the client lands.
std::unique_ptr<HttpClient> MakeHttpClient() { throw Error("HTTP client not available"); }
