/*
 * Checks a request, turns it into curl options and turns curl's outcome into a response. The calls
 * go in order: Problem, configure, the run by curl, then finish. While curl runs, the callbacks
 * collect headers and body in response_ and raise bodyTooLarge_ or schemeLowered_ when they stop
 * the transfer themselves. setFailure looks at these flags before the curl code, which cannot tell
 * why a callback gave up.
 */
#include "platform/net/HttpTransfer.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace tulvane::platform {

namespace {

// Only the text is lowered, so the prefix must be given in lower case.
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return a == std::tolower(static_cast<unsigned char>(b));
           });
}

// A CR or LF ends a header line, so whatever followed it would be sent as a line of its own.
bool HasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != text.npos;
}

// Returns a view into the caller's characters, valid only as long as they are. The line end is cut
// from the back only, since curl hands over header lines with their closing CR LF: " text/xml\r\n"
// becomes "text/xml".
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                             text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

// Groups curl's codes into the few failures a caller can act on. A transfer stopped by one of the
// callbacks has no case here and would come out as Network, so setFailure deals with those first.
HttpFailure FailureOf(CURLcode result) {
    switch (result) {
        case CURLE_COULDNT_CONNECT:
            return HttpFailure::Refused;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return HttpFailure::Resolve;
        // curl gives this one code for the connect, low-speed and total time limits alike.
        case CURLE_OPERATION_TIMEDOUT:
            return HttpFailure::Timeout;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
            return HttpFailure::Tls;
        case CURLE_PARTIAL_FILE:
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING:
            return HttpFailure::Cut;
        case CURLE_TOO_MANY_REDIRECTS:
            return HttpFailure::TooManyRedirects;
        case CURLE_FILESIZE_EXCEEDED:
            return HttpFailure::TooLarge;
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT:
            return HttpFailure::BadRequest;
        default:
            return HttpFailure::Network;
    }
}

// Status has no text here, because finish and setFailure word those errors with the HTTP status.
const char* Describe(HttpFailure failure) {
    switch (failure) {
        case HttpFailure::BadRequest:
            return "bad request";
        case HttpFailure::Refused:
            return "connection refused";
        case HttpFailure::Resolve:
            return "unknown host";
        case HttpFailure::Timeout:
            return "timed out";
        case HttpFailure::Tls:
            return "secure connection failed";
        case HttpFailure::Cut:
            return "transfer cut short";
        case HttpFailure::TooManyRedirects:
            return "too many redirects";
        case HttpFailure::TooLarge:
            return "answer too large";
        default:
            return "network error";
    }
}

}  // namespace

// curl_easy_init may return null; configure then answers CURLE_FAILED_INIT.
HttpTransfer::HttpTransfer(std::uint64_t id, HttpRequest request)
    : id_(id), request_(std::move(request)), easy_(curl_easy_init()) {}

// The handle goes first because it still points at the header list, which curl does not copy.
HttpTransfer::~HttpTransfer() {
    if (easy_) curl_easy_cleanup(easy_);
    if (headerList_) curl_slist_free_all(headerList_);
}

// Returns the first problem found. A colon is refused in a header name but allowed in a value: the
// name "X:Y" with the value "1" would go out as "X:Y: 1" and be read as header "X".
std::string HttpTransfer::Problem(const HttpRequest& request) {
    if (!StartsWithIgnoringCase(request.url, "http://") &&
        !StartsWithIgnoringCase(request.url, "https://"))
        return "only http and https urls are sent";
    if (HasLineBreak(request.url)) return "the url holds a line break";
    if (HasLineBreak(request.contentType)) return "the content type holds a line break";
    for (const auto& [name, value] : request.headers) {
        if (HasLineBreak(name) || HasLineBreak(value) || name.find(':') != std::string::npos)
            return "header \"" + name + "\" would break the request";
    }
    return "";
}

// Call it once per transfer, as a second call would append the headers to headerList_ again. curl
// keeps pointers to this object, its error buffer, the post body and the header list, so all of
// them must stay in place until the handle is cleaned up.
CURLcode HttpTransfer::configure() {
    if (!easy_) return CURLE_FAILED_INIT;
    CURLcode rc = CURLE_OK;
    // The first refused option sticks in rc and the later ones are skipped. curl_easy_setopt is
    // variadic and converts nothing, so each value must already have the exact type curl reads,
    // hence the 1L literals and the curl_off_t casts.
    auto set = [&](CURLoption option, auto value) {
        if (rc == CURLE_OK) rc = curl_easy_setopt(easy_, option, value);
    };
    set(CURLOPT_PRIVATE, static_cast<void*>(this));
    set(CURLOPT_URL, request_.url.c_str());
    set(CURLOPT_ERRORBUFFER, errorBuffer_);
    // Several threads use curl in this process: no signals for DNS timeouts.
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    set(CURLOPT_FOLLOWLOCATION, request_.maxRedirects > 0 ? 1L : 0L);
    set(CURLOPT_MAXREDIRS, request_.maxRedirects);
    set(CURLOPT_CONNECTTIMEOUT_MS, request_.connectTimeoutMs);
    set(CURLOPT_LOW_SPEED_LIMIT, request_.lowSpeedBytesPerSecond);
    set(CURLOPT_LOW_SPEED_TIME, request_.lowSpeedSeconds);
    set(CURLOPT_TIMEOUT_MS, request_.totalTimeoutMs);
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    // A HEAD answer announces the length of a body that never comes.
    if (request_.method != HttpMethod::Head)
        set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request_.maxBodyBytes));
    set(CURLOPT_WRITEFUNCTION, &HttpTransfer::OnBody);
    set(CURLOPT_WRITEDATA, static_cast<void*>(this));
    set(CURLOPT_HEADERFUNCTION, &HttpTransfer::OnHeader);
    set(CURLOPT_HEADERDATA, static_cast<void*>(this));
    set(CURLOPT_PREREQFUNCTION, &HttpTransfer::OnRequestReady);
    set(CURLOPT_PREREQDATA, static_cast<void*>(this));
    // CURL_BLOB_COPY lets the local blob go out of scope after the call. Clearing the CA path
    // keeps a default certificate directory from adding roots beside the given ones.
    if (!request_.trustedCertificates.empty()) {
        curl_blob roots{request_.trustedCertificates.data(), request_.trustedCertificates.size(),
                        CURL_BLOB_COPY};
        set(CURLOPT_CAINFO_BLOB, &roots);
        set(CURLOPT_CAPATH, static_cast<char*>(nullptr));
    }
    if (request_.method == HttpMethod::Head) set(CURLOPT_NOBODY, 1L);
    // The size is passed explicitly so that a binary body with zero bytes in it is sent whole.
    // CURLOPT_POSTFIELDS stores only the pointer, which is why the body stays in request_.
    if (request_.method == HttpMethod::Post) {
        set(CURLOPT_POST, 1L);
        set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request_.body.size()));
        set(CURLOPT_POSTFIELDS, request_.body.data());
        // Without this header curl would label the body application/x-www-form-urlencoded.
        if (!request_.contentType.empty())
            headerList_ =
                curl_slist_append(headerList_, ("Content-Type: " + request_.contentType).c_str());
    }
    for (const auto& [name, value] : request_.headers)
        headerList_ = curl_slist_append(headerList_, (name + ": " + value).c_str());
    if (headerList_) set(CURLOPT_HTTPHEADER, headerList_);
    return rc;
}

// Counts the bytes that really arrive, so an answer that announces no length is held to the limit
// too. With a limit of 100 and 90 bytes stored, a chunk of 20 makes 110: none of it is kept, the
// body stays at 90 and the transfer ends.
std::size_t HttpTransfer::OnBody(char* data, std::size_t size, std::size_t count, void* self) {
    auto* transfer = static_cast<HttpTransfer*>(self);
    const std::size_t n = size * count;
    std::string& body = transfer->response_.body;
    if (body.size() + n > transfer->request_.maxBodyBytes) {
        transfer->bodyTooLarge_ = true;
        return 0;  // makes curl end the transfer
    }
    body.append(data, n);
    return n;
}

std::size_t HttpTransfer::OnHeader(char* data, std::size_t size, std::size_t count, void* self) {
    auto* transfer = static_cast<HttpTransfer*>(self);
    const std::size_t n = size * count;
    const std::string_view line(data, n);
    auto& headers = transfer->response_.headers;
    if (line.starts_with("HTTP/")) {
        headers.clear();  // a new answer begins (after a redirect or a 100 Continue)
    } else if (const auto colon = line.find(':'); colon != line.npos) {
        headers.emplace_back(std::string(Trimmed(line.substr(0, colon))),
                             std::string(Trimmed(line.substr(colon + 1))));
    }
    return n;
}

// curl calls this once the connection is up but before the request is sent, so a refused request
// never leaves. secure_ stays set once it is true: in the chain http, https, http the second
// request sets it and the third is aborted.
int HttpTransfer::OnRequestReady(void* self, char*, char*, int, int) {
    auto* transfer = static_cast<HttpTransfer*>(self);
    char* url = nullptr;
    curl_easy_getinfo(transfer->easy_, CURLINFO_EFFECTIVE_URL, &url);
    const bool https = url && StartsWithIgnoringCase(url, "https://");
    if (transfer->secure_ && !https) {
        transfer->schemeLowered_ = true;
        return CURL_PREREQFUNC_ABORT;
    }
    transfer->secure_ = transfer->secure_ || https;
    // Reached only by requests that are let through, so after a refusal this still names the url
    // that sent the redirect.
    transfer->requestedUrl_ = url ? url : "";
    return CURL_PREREQFUNC_OK;
}

// Call it once, since it moves the gathered answer out. Status and url are filled in before the
// result is judged, because setFailure needs the status and a failed response carries them too.
HttpResponse HttpTransfer::finish(CURLcode result) {
    HttpResponse response = std::move(response_);
    curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &response.status);
    char* effective = nullptr;
    curl_easy_getinfo(easy_, CURLINFO_EFFECTIVE_URL, &effective);
    response.url = effective ? effective : request_.url;
    // The redirect that was refused answered last, not the url it pointed to.
    if (schemeLowered_) response.url = requestedUrl_;
    // curl counts an exchange with any status as a success, so a 404, or a 302 when redirects are
    // off, arrives as CURLE_OK and is made a failure here.
    if (result != CURLE_OK) {
        setFailure(response, result);
    } else if (response.status < 200 || response.status > 299) {
        response.failure = HttpFailure::Status;
        response.error = "HTTP " + std::to_string(response.status) + " for " + request_.url;
    }
    return response;
}

// Goes from the most specific cause to the least. A refused downgrade comes first because curl
// reports it merely as aborted by a callback.
void HttpTransfer::setFailure(HttpResponse& response, CURLcode result) const {
    if (schemeLowered_) {
        response.failure = HttpFailure::Status;
        response.error = "HTTP " + std::to_string(response.status) + " for " + request_.url +
                         ": redirect from https to http is not followed";
        return;
    }
    // The 3xx status tells a bad redirect target from a bad request url: with no answer yet the
    // status is 0 and FailureOf makes it BadRequest.
    if (result == CURLE_UNSUPPORTED_PROTOCOL && response.status >= 300 && response.status < 400) {
        // A redirect answered, pointing at a scheme that is never followed.
        response.failure = HttpFailure::Status;
        response.error = "HTTP " + std::to_string(response.status) + " for " + request_.url +
                         ": redirect to a url that is not http or https is not followed";
        return;
    }
    // When OnBody stops the transfer curl reports a write error, which FailureOf would turn into
    // Network, so the flag decides.
    response.failure = bodyTooLarge_ ? HttpFailure::TooLarge : FailureOf(result);
    // The buffer holds curl's detailed message but can stay empty, and then the general text for
    // the code is used.
    const std::string detail = errorBuffer_[0] ? errorBuffer_ : curl_easy_strerror(result);
    response.error = std::string(Describe(response.failure)) + " for " + request_.url;
    // After a stop by OnBody curl's detail would speak of a failed write and hide the real reason,
    // so it is left out.
    if (!bodyTooLarge_) response.error += ": " + detail;
}

HttpResponse HttpTransfer::Rejected(const std::string& url, HttpFailure failure,
                                    const std::string& reason) {
    HttpResponse response;
    response.failure = failure;
    response.url = url;
    response.error = std::string(Describe(failure)) + " for " + url + ": " + reason;
    return response;
}

}  // namespace tulvane::platform
