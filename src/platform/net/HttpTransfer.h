#pragma once

#include <curl/curl.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"

namespace tulvane::platform {

// One request on its own curl easy handle: sets the handle up from the request,
// gathers the answer while curl runs it, and turns curl's result into a response.
// Its callbacks run inside curl, on the thread that pumps the multi handle, and only
// append to buffers or look at the transfer's own handle. A redirect never lowers the
// scheme: from https it is followed only to https, from http to either.
class HttpTransfer {
public:
    HttpTransfer(std::uint64_t id, HttpRequest request);
    ~HttpTransfer();
    HttpTransfer(const HttpTransfer&) = delete;
    HttpTransfer& operator=(const HttpTransfer&) = delete;

    // Why the request cannot be sent ("" when it can): a url that is not http(s), or
    // a header holding a line break.
    static std::string Problem(const HttpRequest& request);
    // Sets every option; anything but CURLE_OK means curl refused one.
    CURLcode configure();

    std::uint64_t id() const { return id_; }
    CURL* handle() const { return easy_; }
    const std::string& url() const { return request_.url; }
    // After curl has finished the transfer with `result`.
    HttpResponse finish(CURLcode result);
    // The response of a request that could not be sent at all.
    static HttpResponse Rejected(const std::string& url, HttpFailure failure,
                                 const std::string& reason);

private:
    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* self);
    // Before each request of the transfer, the first and every redirect's: refuses one
    // that would leave https for http.
    static int OnRequestReady(void* self, char* primaryIp, char* localIp, int primaryPort,
                              int localPort);
    void setFailure(HttpResponse& response, CURLcode result) const;

    std::uint64_t id_;
    HttpRequest request_;
    CURL* easy_ = nullptr;
    curl_slist* headerList_ = nullptr;
    char errorBuffer_[CURL_ERROR_SIZE] = {};
    HttpResponse response_;
    bool bodyTooLarge_ = false;
    // Once a request of the transfer went over https, every later one must too.
    bool secure_ = false;
    bool schemeLowered_ = false;
    // The url of the last request that was made.
    std::string requestedUrl_;
};

}  // namespace tulvane::platform
