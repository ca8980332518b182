// Ctrl-clicking the 5,000 rows of a list box one after the other, as a user selects them
// one by one: the time of the first hundred clicks and of the last hundred, which stay
// alike when a click costs what it changes rather than what is selected already.
#include "framework/ListBox.h"
#include "framework/Window.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kRows = 5000;
constexpr int kBlock = 100;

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

void CtrlClickEveryRow(benchmark::State& state) {
    double first = 0, last = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto window = fw::Window::Create<ListWindow>();
        for (int r = 0; r < kRows; ++r)
            window->List->AddRow(QString::number(r));
        auto* view = static_cast<QAbstractItemView*>(window->List->widget());
        state.ResumeTiming();
        QElapsedTimer block;
        for (int r = 0; r < kRows; ++r) {
            if (r % kBlock == 0) block.start();
            ctrlClick(view, r);
            if (r == kBlock - 1) first += block.nsecsElapsed() / 1e6;
            if (r == kRows - 1) last += block.nsecsElapsed() / 1e6;
        }
        state.PauseTiming();
        window->Close();
        state.ResumeTiming();
    }
    state.counters["first_100_ms"] = first / double(state.iterations());
    state.counters["last_100_ms"] = last / double(state.iterations());
}
BENCHMARK(CtrlClickEveryRow)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
