#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace tulvane::platform {

enum class HttpMethod { Get, Post, Head };

// What to send and how long to wait. Only "http://" and "https://" urls are sent;
// https peers are always verified (certificate chain and host name), and a redirect
// from https is followed only to https.
struct HttpRequest {
    HttpMethod method = HttpMethod::Get;
    std::string url;
    // POST only: the body and its media type, e.g. "application/x-amf".
    std::string body;
    std::string contentType;
    std::vector<std::pair<std::string, std::string>> headers;

    // Time allowed to open the connection (TLS handshake included).
    long connectTimeoutMs = 10000;
    // The transfer fails when it moves fewer than lowSpeedBytesPerSecond for
    // lowSpeedSeconds in a row; waiting for an answer counts as moving nothing.
    long lowSpeedBytesPerSecond = 1;
    long lowSpeedSeconds = 30;
    // Time allowed for the whole transfer; 0 for no limit. The low-speed rule alone
    // is slow to notice a silent peer after an upload: curl averages speed over the
    // last few seconds, so the bytes just sent keep the transfer "moving" for a while.
    long totalTimeoutMs = 0;
    // Redirects followed before giving up; 0 hands back the redirect answer itself
    // (as a status failure, with its status and headers), as a reachability probe wants.
    long maxRedirects = 5;
    // Answers larger than this fail instead of filling memory.
    std::size_t maxBodyBytes = 64u * 1024u * 1024u;
    // PEM certificates trusted in place of the system's roots; empty for the system's.
    std::string trustedCertificates;

    static HttpRequest Get(std::string url) {
        HttpRequest r;
        r.url = std::move(url);
        return r;
    }
    static HttpRequest Head(std::string url) {
        HttpRequest r = Get(std::move(url));
        r.method = HttpMethod::Head;
        return r;
    }
    static HttpRequest Post(std::string url, std::string body, std::string contentType) {
        HttpRequest r = Get(std::move(url));
        r.method = HttpMethod::Post;
        r.body = std::move(body);
        r.contentType = std::move(contentType);
        return r;
    }
};

}  // namespace tulvane::platform
