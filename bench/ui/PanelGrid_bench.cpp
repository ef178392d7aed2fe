// The real window, offscreen: (a) one keystroke at the end of the detection
// line's formulas and (b) moving the current panel by one, each until the
// event queue is idle, at 5, 50 and 256 columns. The panel grids build and
// draw only what is in view, so moving the panel at 256 columns may cost at
// most twice what it costs at 5; a keystroke at most 1.2 times.
// Beside (a), Qt's own share of it: (c) the same keystroke in a plain
// QLineEdit alone in a window, with the formula field's font, size and text.
// A line of 256 formulas is some 5,000 characters, which Qt lays out and
// draws anew at every keystroke; (c)'s ratio is the least (a)'s can be, and
// (a) at 256 columns less (c) at 256 is what the window itself adds.
#include "support/BenchMain.h"
#include "support/EventLoop.h"
#include "support/MedianReporter.h"
#include "ui/CueLineEdit.h"
#include "ui/DarstellungPage.h"
#include "ui/PanelGrid.h"
#include "ui/Tf_root.h"

#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

using bench::Idle;

std::unique_ptr<Tf_root> Window(int columns)
{
    auto w = std::make_unique<Tf_root>();
    w->ti_start->stop();
    w->show();
    if (!QTest::qWaitForWindowExposed(w.get()))
        std::fprintf(stderr, "window not exposed\n");
    w->P_Einstellungen->show();
    w->P_Einstellungen->setCurrentWidget(w->TabSheet2);
    QStringList formulas;
    for (int i = 0; i < columns; ++i)
        formulas << QStringLiteral("\"Team \"&&[Verein%1]").arg(i);
    w->TabSheet2->e_InfoZeile->setText(formulas.join(u','));
    w->state().mt_spalten.First();
    QApplication::setActiveWindow(w.get());
    Idle();
    return w;
}

// A letter at the end, then its removal, each until the queue is idle.
void TypeAndErase(benchmark::State &state, QLineEdit *line)
{
    line->setFocus();
    line->end(false);
    Idle();
    bool type = true;
    for (auto _ : state) {
        QTest::keyClick(line, type ? Qt::Key_X : Qt::Key_Backspace);
        Idle();
        type = !type;
    }
}

void KeystrokeInFormulaLine(benchmark::State &state)
{
    const int columns = int(state.range(0));
    auto w = Window(columns);
    // each keystroke a real change of the last column
    TypeAndErase(state, w->TabSheet2->e_InfoZeile);
    if (w->state().mt_spalten.RecordCount() != columns)
        state.SkipWithError("tables out of step");
    state.counters["columns"] = columns;
}

void KeystrokeInPlainLineEdit(benchmark::State &state)
{
    const int columns = int(state.range(0));
    QFont font;
    QSize size;
    QString text;
    {
        auto w = Window(columns);
        const CueLineEdit *field = w->TabSheet2->e_InfoZeile;
        font = field->font();
        size = field->size();
        text = field->text();
    }
    QWidget window;
    window.resize(size);
    auto *line = new QLineEdit(&window);
    line->setFont(font);
    line->setGeometry(QRect(QPoint(0, 0), size));
    line->setText(text);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        std::fprintf(stderr, "window not exposed\n");
    QApplication::setActiveWindow(&window);
    TypeAndErase(state, line);
    state.counters["columns"] = columns;
}

void MovePanelByOne(benchmark::State &state)
{
    const int columns = int(state.range(0));
    auto w = Window(columns);
    PanelGrid *grid = w->TabSheet2->dbcg_spalten;
    grid->setFocus();
    // From the middle: right is one Next, left walks from the first row.
    QTest::keyClick(grid, Qt::Key_End);
    for (int i = 0; i < columns / 2; ++i)
        QTest::keyClick(grid, Qt::Key_Left);
    Idle();
    const int start = w->state().mt_spalten.RecNo();
    bool right = true;
    for (auto _ : state) {
        QTest::keyClick(grid, right ? Qt::Key_Right : Qt::Key_Left);
        Idle();
        right = !right;
    }
    if (std::abs(w->state().mt_spalten.RecNo() - start) > 1)
        state.SkipWithError("cursor did not move by one");
    state.counters["columns"] = columns;
}

BENCHMARK(KeystrokeInFormulaLine)->Arg(5)->Arg(50)->Arg(256)->Unit(benchmark::kMicrosecond);
BENCHMARK(KeystrokeInPlainLineEdit)->Arg(5)->Arg(256)->Unit(benchmark::kMicrosecond);
BENCHMARK(MovePanelByOne)->Arg(5)->Arg(50)->Arg(256)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!bench::Initialize(argc, argv, 7))
        return 1;
    bench::MedianReporter<bench::ColumnsKey> reporter = bench::ColumnsReporter();
    benchmark::RunSpecifiedBenchmarks(&reporter);
    bench::PrintColumnsMedians(reporter, "per operation");
    const auto growth = [&](const char *name) {
        return reporter.median({name, 256}) / reporter.median({name, 5});
    };
    const auto complete = [&](const char *name) {
        return reporter.has({name, 5}) && reporter.has({name, 256});
    };
    int ratios = 0;
    for (const auto &[name, goal] :
         {std::pair("KeystrokeInFormulaLine", 1.2), std::pair("MovePanelByOne", 2.0)}) {
        if (!complete(name))
            continue;
        std::printf("%s", name);
        bench::PrintRatio(", ratio 256/5", growth(name), goal);
        ++ratios;
    }
    if (complete("KeystrokeInPlainLineEdit")) {
        // Qt's own cost, for reading the keystroke's ratio: no goal of ours.
        std::printf("KeystrokeInPlainLineEdit (Qt alone), ratio 256/5 = %.3g\n",
                    growth("KeystrokeInPlainLineEdit"));
        if (complete("KeystrokeInFormulaLine"))
            std::printf(
                "KeystrokeInFormulaLine less KeystrokeInPlainLineEdit: 5 columns %.1f us, 256 columns "
                "%.1f us\n",
                reporter.median({"KeystrokeInFormulaLine", 5}) -
                    reporter.median({"KeystrokeInPlainLineEdit", 5}),
                reporter.median({"KeystrokeInFormulaLine", 256}) -
                    reporter.median({"KeystrokeInPlainLineEdit", 256}));
    }
    benchmark::Shutdown();
    if (ratios != 2) {
        std::printf("ratios: runs are missing\n");
        return 1;
    }
    return 0;
}
