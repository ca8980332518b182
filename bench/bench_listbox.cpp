// Ctrl-clicking the 5,000 rows of a list box one after the other, as a user selects them
// one by one: the CPU time of the first hundred clicks and of the last hundred, which stay
// alike when a click costs what it changes rather than what is selected already, and the
// longest click (a frame is 16 ms). The same through the FTP window, 2,000 ctrl-clicks in
// a folder of 3,000 files that pyftpdlib lists.
#include "core/App.h"
#include "framework/ListBox.h"
#include "framework/Window.h"
#include "ftp/FTPSocket.h"
#include "ftpwindow/WXuFTP.h"
#include "peers/FTPPeer.h"
#include "support/EventWait.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <ctime>
#include <memory>

namespace {

constexpr int kRows = 5000;
constexpr int kBlock = 100;

// The CPU time of this thread, where the clicks and their repaint run.
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

struct ListWindow : fw::Window {
    fw::ListBox* List = nullptr;

protected:
    void Layout() override { Describe({.size = {300, 240}}); }
    void CreateControls() override {
        List = add<fw::ListBox>({.name = "List", .at = {0, 0, 300, 240}});
        List->SetMultipleSelection(true);
    }
};

void ctrlClick(QAbstractItemView* view, int row) {
    const QModelIndex index = view->model()->index(row, 0);
    view->scrollTo(index);
    const QPointF at = view->visualRect(index).center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, at, view->viewport()->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::ControlModifier);
        QApplication::sendEvent(view->viewport(), &e);
    }
    QApplication::processEvents(); // the repaint of what changed
}

// Ctrl-clicks the first `clicks` rows one after the other, adding to the CPU time of the
// first and of the last hundred, and keeping the longest click.
struct ClickCosts {
    double first = 0, last = 0, longest = 0;
    void run(QAbstractItemView* view, int clicks) {
        double blockStart = 0;
        for (int r = 0; r < clicks; ++r) {
            const double before = threadCpuMs();
            if (r % kBlock == 0) blockStart = before;
            ctrlClick(view, r);
            const double after = threadCpuMs();
            longest = std::max(longest, after - before);
            if (r == kBlock - 1) first += after - blockStart;
            if (r == clicks - 1) last += after - blockStart;
        }
    }
    void report(benchmark::State& state) const {
        state.counters["first_100_ms"] = first / double(state.iterations());
        state.counters["last_100_ms"] = last / double(state.iterations());
        state.counters["longest_click_ms"] = longest;
    }
};

void CtrlClickEveryRow(benchmark::State& state) {
    ClickCosts costs;
    for (auto _ : state) {
        state.PauseTiming();
        auto window = fw::Window::Create<ListWindow>();
        for (int r = 0; r < kRows; ++r)
            window->List->AddRow(QString::number(r));
        auto* view = static_cast<QAbstractItemView*>(window->List->widget());
        state.ResumeTiming();
        costs.run(view, kRows);
        state.PauseTiming();
        window->Close();
        state.ResumeTiming();
    }
    costs.report(state);
}
BENCHMARK(CtrlClickEveryRow)->Unit(benchmark::kMillisecond)->Iterations(3);

void CtrlClickThroughTheFTPWindow(benchmark::State& state) {
    constexpr int kFiles = 3000, kClicks = 2000;
    QTemporaryDir temp;
    QDir().mkpath(temp.path() + "/site/big");
    QDir().mkpath(temp.path() + "/work");
    for (int i = 0; i < kFiles; ++i) {
        QFile file(temp.path() + QString("/site/big/f%1.txt").arg(i, 4, 10, QChar('0')));
        if (!file.open(QIODevice::WriteOnly)) return state.SkipWithError("the files could not be written");
    }
    auto peer = FTPPeer::Pyftpdlib(temp.path() + "/site", temp.path() + "/work");
    if (!peer) return state.SkipWithError("pyftpdlib did not start");
    App().DicoLang = std::make_shared<fw::Dictionary>();
    ClickCosts costs;
    for (auto _ : state) {
        state.PauseTiming();
        auto w = WXuFTP::OpenFor({"127.0.0.1", "user", "secret", QString::number(peer->port()), ""});
        const bool listed = waitFor([&] { return w->FileList->ListCount() > 0 && w->MyFTPSocket->IsIdle(); });
        if (listed) {
            w->FileList->SetListIndex(0);
            w->FileList_DoubleClick();
        }
        if (!listed ||
            !waitFor([&] { return w->FileList->ListCount() == kFiles && w->MyFTPSocket->IsIdle(); })) {
            w->Close();
            return state.SkipWithError("the folder was not listed");
        }
        w->FileList->SetListIndex(-1);
        state.ResumeTiming();
        costs.run(static_cast<QAbstractItemView*>(w->FileList->widget()), kClicks);
        state.PauseTiming();
        w->Close();
        state.ResumeTiming();
    }
    costs.report(state);
}
BENCHMARK(CtrlClickThroughTheFTPWindow)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
