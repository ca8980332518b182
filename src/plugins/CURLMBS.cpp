// libcurl's multi interface drives every transfer, one easy handle per object in a multi
// handle of its own, so the connection stays open from one request to the next. With the
// event loop: socket notifiers and a timer tell libcurl what happened, inside a nested
// loop that takes no user input. Without it: poll() on the same sockets.
#include "plugins/CURLMBS.h"

#include <curl/curl.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <map>
#include <poll.h>
#include <vector>

namespace {

// The codes of libcurl's older form interface, whose FormAdd this one stands for.
constexpr int kFormMemory = 1;
constexpr int kFormUnknownOption = 4;

// Whether a transfer's result means that no server answered: every later request to the
// same address would most likely fail the same way.
bool meansNoServer(CURLcode result, bool replied) {
    switch (result) {
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
        return true;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
        return !replied;
    default:
        return false;
    }
}

void initLibrary() {
    static const CURLcode once = curl_global_init(CURL_GLOBAL_DEFAULT);
    (void)once;
}

} // namespace

struct CURLMBS::Impl {
    explicit Impl(CURLMBS* o);
    ~Impl();

    CURLMBS* owner;
    CURL* easy = nullptr;
    CURLM* multi = nullptr;
    curl_mime* building = nullptr; // the form FormAdd fills
    curl_mime* finished = nullptr; // the form the next Perform posts
    bool post = false;
    bool busy = false;
    long responseCode = 0;
    bool unreachable = false;

    // What libcurl waits for on each of its sockets, and the notifiers that watch them.
    struct Watch {
        int what = 0;
        QSocketNotifier* read = nullptr;
        QSocketNotifier* write = nullptr;
    };
    std::map<curl_socket_t, Watch> sockets;
    // The parent of the notifiers and the timer: a notifier given up while its signal runs
    // is deleted later, and goes with this object at the latest when no loop turns again.
    QObject notifiers;
    QTimer* timer = nullptr;
    QEventLoop* loop = nullptr;
    bool done = false;
    CURLcode result = CURLE_OK;

    void watch(curl_socket_t s, int what);
    void unwatch(curl_socket_t s);
    void act(curl_socket_t s, int events);
    void collect();
    void runInEventLoop();
    void runBlocking();

    static int onSocket(CURL*, curl_socket_t s, int what, void* userp, void*);
    static int onTimer(CURLM*, long ms, void* userp);
    static size_t onWrite(char* data, size_t size, size_t count, void* userp);
    static int onProgress(void* userp, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal,
                          curl_off_t ulNow);
};

CURLMBS::Impl::Impl(CURLMBS* o) : owner(o) {
    initLibrary();
    easy = curl_easy_init();
    multi = curl_multi_init();
    if (!easy || !multi) return;
    curl_multi_setopt(multi, CURLMOPT_SOCKETFUNCTION, onSocket);
    curl_multi_setopt(multi, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(multi, CURLMOPT_TIMERFUNCTION, onTimer);
    curl_multi_setopt(multi, CURLMOPT_TIMERDATA, this);
    if (QCoreApplication::instance()) {
        timer = new QTimer(&notifiers);
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, [this] { act(CURL_SOCKET_TIMEOUT, 0); });
    }

    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_VERBOSE, 0L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onWrite);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_DEFAULT_PROTOCOL, "http");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "vemarix");
    // The cookie engine on, in memory: an empty file name reads nothing, and no jar is set.
    curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");
}

CURLMBS::Impl::~Impl() {
    if (easy) curl_easy_setopt(easy, CURLOPT_MIMEPOST, static_cast<curl_mime*>(nullptr));
    curl_mime_free(building);
    curl_mime_free(finished);
    if (easy) curl_easy_cleanup(easy);
    if (multi) curl_multi_cleanup(multi); // may still report sockets it closes
    // The notifiers and the timer go with their parent, those waiting for deletion too.
}

void CURLMBS::Impl::watch(curl_socket_t s, int what) {
    Watch& w = sockets[s];
    w.what = what;
    if (!QCoreApplication::instance()) return;
    auto notifier = [&](QSocketNotifier::Type type, int events) {
        auto* n = new QSocketNotifier(qintptr(s), type, &notifiers);
        QObject::connect(n, &QSocketNotifier::activated, [this, s, events] { act(s, events); });
        return n;
    };
    if ((what & CURL_POLL_IN) && !w.read) w.read = notifier(QSocketNotifier::Read, CURL_CSELECT_IN);
    if ((what & CURL_POLL_OUT) && !w.write) w.write = notifier(QSocketNotifier::Write, CURL_CSELECT_OUT);
    if (w.read) w.read->setEnabled(what & CURL_POLL_IN);
    if (w.write) w.write->setEnabled(what & CURL_POLL_OUT);
}

void CURLMBS::Impl::unwatch(curl_socket_t s) {
    auto it = sockets.find(s);
    if (it == sockets.end()) return;
    // The notifier may be the one whose signal runs now: it goes once the loop is back.
    for (QSocketNotifier* n : {it->second.read, it->second.write}) {
        if (!n) continue;
        n->setEnabled(false);
        n->deleteLater();
    }
    sockets.erase(it);
}

void CURLMBS::Impl::act(curl_socket_t s, int events) {
    int running = 0;
    curl_multi_socket_action(multi, s, events, &running);
    collect();
}

void CURLMBS::Impl::collect() {
    int left = 0;
    while (CURLMsg* m = curl_multi_info_read(multi, &left)) {
        if (m->msg != CURLMSG_DONE || m->easy_handle != easy) continue;
        done = true;
        result = m->data.result;
        if (loop) loop->quit();
    }
}

void CURLMBS::Impl::runInEventLoop() {
    QEventLoop nested;
    loop = &nested;
    act(CURL_SOCKET_TIMEOUT, 0);
    if (!done) nested.exec(QEventLoop::ExcludeUserInputEvents);
    loop = nullptr;
    // Only the program's quitting ends the loop before the transfer.
    if (!done) result = CURLE_ABORTED_BY_CALLBACK;
}

void CURLMBS::Impl::runBlocking() {
    act(CURL_SOCKET_TIMEOUT, 0);
    while (!done) {
        std::vector<pollfd> fds;
        for (const auto& [s, w] : sockets) {
            short events = 0;
            if (w.what & CURL_POLL_IN) events |= POLLIN;
            if (w.what & CURL_POLL_OUT) events |= POLLOUT;
            if (events) fds.push_back({s, events, 0});
        }
        long wait = -1;
        curl_multi_timeout(multi, &wait);
        if (wait < 0 || wait > 1000) wait = 1000;
        const int ready = ::poll(fds.data(), fds.size(), int(wait));
        if (ready < 0 && errno != EINTR) {
            result = CURLE_RECV_ERROR;
            return;
        }
        if (ready <= 0) {
            act(CURL_SOCKET_TIMEOUT, 0);
            continue;
        }
        for (const pollfd& p : fds) {
            if (!p.revents || done) continue;
            int events = 0;
            if (p.revents & (POLLIN | POLLHUP)) events |= CURL_CSELECT_IN;
            if (p.revents & POLLOUT) events |= CURL_CSELECT_OUT;
            if (p.revents & POLLERR) events |= CURL_CSELECT_ERR;
            act(p.fd, events);
        }
    }
}

int CURLMBS::Impl::onSocket(CURL*, curl_socket_t s, int what, void* userp, void*) {
    auto* d = static_cast<Impl*>(userp);
    if (what == CURL_POLL_REMOVE)
        d->unwatch(s);
    else
        d->watch(s, what);
    return 0;
}

int CURLMBS::Impl::onTimer(CURLM*, long ms, void* userp) {
    auto* d = static_cast<Impl*>(userp);
    if (!d->timer) return 0;
    if (ms < 0)
        d->timer->stop();
    else
        d->timer->start(int(ms));
    return 0;
}

size_t CURLMBS::Impl::onWrite(char* data, size_t size, size_t count, void* userp) {
    auto* d = static_cast<Impl*>(userp);
    const size_t bytes = size * count;
    try {
        const int taken = d->owner->Event_Write(QByteArray::fromRawData(data, qsizetype(bytes)));
        return taken < 0 ? 0 : size_t(taken);
    } catch (...) {
        return 0; // a count other than the piece's size fails the transfer
    }
}

int CURLMBS::Impl::onProgress(void* userp, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal,
                              curl_off_t ulNow) {
    auto* d = static_cast<Impl*>(userp);
    try {
        return d->owner->Event_Progress(double(dlTotal), double(dlNow), double(ulTotal), double(ulNow)) ? 1
                                                                                                        : 0;
    } catch (...) {
        return 1;
    }
}

CURLMBS::CURLMBS() : d(std::make_unique<Impl>(this)) {}
CURLMBS::~CURLMBS() = default;

void CURLMBS::SetOptionURL(const QString& url) {
    if (d->easy) curl_easy_setopt(d->easy, CURLOPT_URL, url.toUtf8().constData());
}

void CURLMBS::SetOptionPost(bool post) {
    d->post = post;
}

void CURLMBS::SetOptionCookieSession(bool newSession) {
    if (!d->easy) return;
    curl_easy_setopt(d->easy, CURLOPT_COOKIESESSION, newSession ? 1L : 0L);
    if (newSession) curl_easy_setopt(d->easy, CURLOPT_COOKIELIST, "ALL");
}

void CURLMBS::SetOptionConnectTimeout(long seconds) {
    if (d->easy) curl_easy_setopt(d->easy, CURLOPT_CONNECTTIMEOUT, seconds);
}

void CURLMBS::SetOptionLowSpeedLimit(long bytesPerSecond) {
    if (d->easy) curl_easy_setopt(d->easy, CURLOPT_LOW_SPEED_LIMIT, bytesPerSecond);
}

void CURLMBS::SetOptionLowSpeedTime(long seconds) {
    if (d->easy) curl_easy_setopt(d->easy, CURLOPT_LOW_SPEED_TIME, seconds);
}

int CURLMBS::FormAdd(int option1, const QString& value1, int option2, const QString& value2) {
    if (option1 == kFormCopyName && option2 == kFormCopyContents)
        return FormAddBytes(value1, value2.toUtf8());
    if (option1 == kFormCopyContents && option2 == kFormCopyName)
        return FormAddBytes(value2, value1.toUtf8());
    return kFormUnknownOption;
}

int CURLMBS::FormAddBytes(const QString& name, const QByteArray& contents) {
    if (!d->easy) return kFormMemory;
    if (!d->building) d->building = curl_mime_init(d->easy);
    curl_mimepart* part = d->building ? curl_mime_addpart(d->building) : nullptr;
    if (!part) return kFormMemory;
    curl_mime_name(part, name.toUtf8().constData());
    curl_mime_data(part, contents.constData(), size_t(contents.size()));
    return 0;
}

void CURLMBS::FormFinish() {
    curl_mime_free(d->finished);
    d->finished = d->building;
    d->building = nullptr;
}

int CURLMBS::Perform() {
    if (!d->easy || !d->multi) return CURLE_FAILED_INIT;
    if (d->busy) return CURLE_RECURSIVE_API_CALL;
    d->busy = true;
    d->done = false;
    d->result = CURLE_OK;
    d->responseCode = 0;
    if (d->finished) {
        curl_easy_setopt(d->easy, CURLOPT_MIMEPOST, d->finished);
    } else if (d->post) {
        // A post without a form has an empty body (libcurl would read standard input).
        curl_easy_setopt(d->easy, CURLOPT_POSTFIELDSIZE, 0L);
        curl_easy_setopt(d->easy, CURLOPT_POSTFIELDS, "");
    } else {
        curl_easy_setopt(d->easy, CURLOPT_HTTPGET, 1L);
    }
    if (curl_multi_add_handle(d->multi, d->easy) != CURLM_OK) {
        d->result = CURLE_FAILED_INIT;
    } else {
        if (YieldTime && d->timer && QCoreApplication::instance())
            d->runInEventLoop();
        else
            d->runBlocking();
        curl_multi_remove_handle(d->multi, d->easy);
    }
    curl_easy_getinfo(d->easy, CURLINFO_RESPONSE_CODE, &d->responseCode);
    long replyBytes = 0;
    curl_easy_getinfo(d->easy, CURLINFO_HEADER_SIZE, &replyBytes);
    d->unreachable = meansNoServer(d->result, replyBytes > 0);
    // The form is spent: the next transfer posts the next form.
    curl_easy_setopt(d->easy, CURLOPT_MIMEPOST, static_cast<curl_mime*>(nullptr));
    curl_mime_free(d->finished);
    d->finished = nullptr;
    d->busy = false;
    return int(d->result);
}

bool CURLMBS::Busy() const {
    return d->busy;
}

long CURLMBS::ResponseCode() const {
    return d->responseCode;
}

bool CURLMBS::ServerUnreachable() const {
    return d->unreachable;
}
