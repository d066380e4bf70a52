#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tulvane::platform {

enum class HttpFailure {
    None,
    BadRequest,        // not an http or https url, or a header that would break the request
    Refused,           // nothing listens at the address
    Resolve,           // the host name is unknown
    Timeout,           // connect or low-speed timeout
    Tls,               // handshake failed or the peer could not be verified
    Status,            // an answer arrived, but its status is not 2xx
    Cut,               // the connection ended before the whole answer had arrived
    TooManyRedirects,  // more redirects than the request allows
    TooLarge,          // the answer is larger than the request allows
    Network,           // any other transport failure
};

// The answer to one request. `status`, `headers` and `body` hold whatever arrived,
// also when the request failed (a 404 page, a cut body).
struct HttpResponse {
    HttpFailure failure = HttpFailure::None;
    // A readable reason naming the url, e.g. "HTTP 404 for http://host/a.xml".
    std::string error;
    long status = 0;
    // The final answer's headers, in arrival order (names as sent).
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // The url that answered last (after redirects).
    std::string url;

    bool ok() const { return failure == HttpFailure::None; }
    // The first header of that name, ignoring case; "" when absent.
    std::string header(std::string_view name) const;
};

}  // namespace tulvane::platform
