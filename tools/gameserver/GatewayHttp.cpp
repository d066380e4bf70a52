#include "gameserver/GatewayHttp.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "gameserver/ErrorAnswer.h"
#include "gameserver/GatewayEnvelope.h"
#include "gameserver/GatewayService.h"
#include "platform/amf/AmfError.h"

namespace tulvane::gameserver {

namespace {

constexpr const char* kAmfType = "application/x-amf";
// A batch sent by reference where it repeats itself (member names, texts) decodes to a
// few times its size; 64 times leaves room for that and none for references that
// multiply.
constexpr std::size_t kMaxExpansion = 64;
constexpr std::size_t kMaxTextBytes = std::size_t{16} << 20;
// How long a connection may wait for its request, or stall within it.
constexpr time_t kIdleSeconds = 2;

// What the log says of an answer: never its contents, which carry session secrets.
std::string Outcome(const GatewayAnswer& answer) {
    if (answer.fault) return "fault " + answer.faultCode;
    const int code = ErrorAnswer::CodeOf(answer.result);
    return code == 0 ? "ok" : "error " + std::to_string(code);
}

// What the log calls the method: the name is the client's own text, so only the names
// the server knows go into a line as they are; anything else could forge lines.
std::string LoggedName(const std::string& method) {
    return GatewayService::IsMethod(method) ? method : "unknown method";
}

}  // namespace

GatewayHttp::GatewayHttp(GatewayService& service, ReplyFaults& faults, Settings settings, Log log)
    : mService(service), mFaults(faults), mSettings(std::move(settings)), mLog(std::move(log)) {
    mLimits.maxInputBytes = mSettings.maxRequestBytes;
    // References let a few bytes stand for much more, and the signature check encodes
    // all of it again: what a request decodes to is bounded by its size and outright.
    mLimits.maxExpansion = kMaxExpansion;
    mLimits.maxTextBytes = kMaxTextBytes;
}

std::size_t GatewayHttp::DefaultWorkers() {
    return std::max<std::size_t>(64, std::size_t{4} * std::thread::hardware_concurrency());
}

GatewayHttp::~GatewayHttp() {
    stop();
}

int GatewayHttp::start(int port) {
    if (mServer) throw std::logic_error("gateway: already listening");
    mFaults.resume();
    mServer = std::make_unique<httplib::Server>();
    // A connection holds its worker until its request is in, however slowly it comes:
    // enough workers that a few idle or slow ones leave the rest serving, and idle
    // ones let go soon (clients on loopback send a request at once).
    const std::size_t workers = mSettings.workers;
    mServer->new_task_queue = [workers] { return new httplib::ThreadPool(workers); };
    mServer->set_keep_alive_timeout(kIdleSeconds);
    mServer->set_read_timeout(kIdleSeconds);
    // One request per connection: no worker thread sits on an idle kept-alive
    // connection while others wait.
    mServer->set_keep_alive_max_count(1);
    mServer->set_payload_max_length(mSettings.maxRequestBytes);
    route();
    mPort = port == 0 ? mServer->bind_to_any_port("127.0.0.1")
                      : (mServer->bind_to_port("127.0.0.1", port) ? port : -1);
    if (mPort <= 0) {
        mServer.reset();
        throw std::runtime_error("gateway: cannot listen on 127.0.0.1:" + std::to_string(port));
    }
    mListenEnded = false;
    mThread = std::thread([this] {
        mServer->listen_after_bind();
        mListenEnded = true;
    });
    // stop() only reaches a server that runs, so be sure it does before handing out.
    while (!mServer->is_running() && !mListenEnded) std::this_thread::yield();
    if (!mServer->is_running()) {
        mThread.join();
        mServer.reset();
        throw std::runtime_error("gateway: could not listen on 127.0.0.1");
    }
    return mPort;
}

void GatewayHttp::stop() {
    if (!mServer) return;
    mFaults.stop();
    mServer->stop();
    if (mThread.joinable()) mThread.join();
    mServer.reset();
}

void GatewayHttp::route() {
    // Files are looked up before the routes below, and the library refuses paths that
    // climb out of the folder.
    if (!mSettings.contentFolder.empty()) {
        mServer->set_mount_point(CONTENT_PATH, mSettings.contentFolder.string());
        mServer->set_mount_point(STORE_IMAGE_PATH,
                                 (mSettings.contentFolder / "img" / "vendor").string());
    }
    auto probe = [this](const httplib::Request& req, httplib::Response& res) {
        if (req.path != mSettings.gatewayPath) {
            res.status = 404;
            return;
        }
        res.set_content("", "text/plain");
    };
    mServer->Get(".*", probe);  // HEAD too
    // The body is read here, not by the library, which holds a body without a length
    // whole before any check.
    mServer->Post(".*", [this](const httplib::Request& req, httplib::Response& res,
                               const httplib::ContentReader& reader) {
        try {
            std::string body;
            if (readBody(req, reader, body, res)) handleCall(req, body, res);
        } catch (const std::exception& e) {
            if (mLog) mLog(std::string("call failed inside the server: ") + e.what());
            reject(res, 500, "server failure");
        }
    });
    mServer->set_exception_handler(
        [this](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
            reject(res, 500, "server failure");
        });
}

bool GatewayHttp::readBody(const httplib::Request& req, const httplib::ContentReader& reader,
                           std::string& body, httplib::Response& res) {
    bool tooLarge = false;
    auto keep = [&](const char* data, std::size_t length) {
        if (length > mSettings.maxRequestBytes - body.size()) {
            tooLarge = true;
            return false;
        }
        body.append(data, length);
        return true;
    };
    // A form's parts count the same; the form is refused for its type once read.
    const bool whole = req.is_multipart_form_data()
                           ? reader([](const httplib::MultipartFormData&) { return true; }, keep)
                           : reader(keep);
    // A declared length over the limit is refused by the library, which skips the body.
    if (tooLarge || res.status == 413) {
        reject(res, 413, "request too large");
        return false;
    }
    if (!whole) {
        reject(res, 400, "incomplete request body");
        return false;
    }
    return true;
}

void GatewayHttp::handleCall(const httplib::Request& req, const std::string& body,
                             httplib::Response& res) {
    if (req.path != mSettings.gatewayPath) {
        res.status = 404;
        return;
    }
    if (!IsAmf(req.get_header_value("Content-Type"))) {
        reject(res, 415, "not an AMF request");
        return;
    }
    GatewayCall call;
    try {
        call = GatewayEnvelope::ReadCall(body, mLimits);
    } catch (const platform::amf::AmfError&) {
        reject(res, 400, "not an AMF packet");
        return;
    } catch (const std::invalid_argument&) {
        reject(res, 400, "not a gateway call");
        return;
    }
    const auto fault = mFaults.take(call.method);
    if (fault && fault->kind == ReplyFault::Kind::Stall) mFaults.hold(fault->delay);
    if (fault &&
        (fault->kind == ReplyFault::Kind::Lose || fault->kind == ReplyFault::Kind::Stall)) {
        if (mLog) mLog(LoggedName(call.method) + ": lost before it was handled");
        Abort(res);
        return;
    }
    const GatewayAnswer answer = mService.answer(call);
    if (mLog) mLog(LoggedName(call.method) + ": " + Outcome(answer));
    send(fault, GatewayEnvelope::WriteAnswer(call.responseUri, answer), res);
}

void GatewayHttp::send(const std::optional<ReplyFault>& fault, std::string body,
                       httplib::Response& res) {
    if (fault && fault->kind == ReplyFault::Kind::Drop) {
        Abort(res);
        return;
    }
    if (fault && fault->kind == ReplyFault::Kind::Delay && !mFaults.hold(fault->delay)) {
        Abort(res);
        return;
    }
    if (fault && fault->kind == ReplyFault::Kind::Corrupt) body.resize(body.size() / 2);
    res.set_content(body, kAmfType);
}

void GatewayHttp::reject(httplib::Response& res, int status, const std::string& why) {
    if (mLog) mLog("request refused: " + std::to_string(status) + " " + why);
    res.status = status;
    res.set_content(why, "text/plain");
}

void GatewayHttp::Abort(httplib::Response& res) {
    // Announces a byte and sends none: the connection ends without an answer.
    res.set_content_provider(1, kAmfType,
                             [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
}

bool GatewayHttp::IsAmf(const std::string& contentType) {
    std::string type = contentType.substr(0, contentType.find(';'));
    type.erase(std::remove_if(type.begin(), type.end(),
                              [](unsigned char c) { return std::isspace(c) != 0; }),
               type.end());
    std::transform(type.begin(), type.end(), type.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return type == kAmfType;
}

}  // namespace tulvane::gameserver
