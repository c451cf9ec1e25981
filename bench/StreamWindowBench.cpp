// The streaming reader of stream_bench against the whole window (offscreen): the receive loop
// queues one terminal refresh per line, and each refresh puts the received text into the
// terminal output. An hour of streaming is simulated by giving the link the received text of
// the lines that came before each checkpoint; then one second of lines at full line speed is
// released, and the benchmark measures how long the window takes to handle it.
//
//   stream_window_bench [--line-rate L] [--budget-s S]
//
// Keeping up means handling one second of lines in less than a second. A checkpoint that takes
// longer than the budget ends the run.
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPlainTextEdit>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "ProcessMemory.h"
#include "StreamFeed.h"
#include "app/ControlIds.h"
#include "link/MemoryProfileStore.h"
#include "link/PortSource.h"
#include "ui/FerrotagDlg.h"

namespace ferrotag::bench {
namespace {

using namespace std::chrono_literals;

constexpr std::uint64_t kBatchLines = 16;

class StreamPortSource : public PortSource {
  public:
    std::optional<std::vector<std::string>> ListPorts() const override {
        return std::vector<std::string>{"STREAM"};
    }
};

// Counts the queued calls that reach the window: one per received line.
class QueuedCallCounter : public QObject {
  public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MetaCall) {
            ++count;
        }
        return QObject::eventFilter(watched, event);
    }
    std::uint64_t count = 0;
};

// The same check the window's own refresh must pass: the edit shows what setting the received
// text anew would show.
bool EditShowsReceivedText(CFerrotagDlg& dialog) {
    QPlainTextEdit fresh;
    fresh.setPlainText(QString::fromStdU16String(dialog.Link().ReceivedText()));
    const auto* edit = qobject_cast<QPlainTextEdit*>(dialog.Control(id::kTerminalOutput));
    return edit != nullptr && edit->toPlainText() == fresh.toPlainText();
}

int Run(double lineRate, double budgetSeconds) {
    StreamFeed feed;
    auto store = std::make_shared<MemoryProfileStore>();
    store->WriteProfileString("COM_Settings", "COM_Port", u"STREAM");
    DialogServices services;
    services.openPort = feed.Opener();
    services.ports = std::make_shared<StreamPortSource>();
    services.store = store;
    services.showError = [](const QString& text) {
        std::fprintf(stderr, "error box: %s\n", text.toUtf8().constData());
    };
    services.fileClose = [] {};
    CFerrotagDlg dialog(std::move(services));
    dialog.show();
    QApplication::processEvents();
    if (!dialog.Link().IsReceiving()) {
        std::fprintf(stderr, "the window did not open the stream\n");
        return 1;
    }
    QueuedCallCounter calls;
    dialog.installEventFilter(&calls);

    // The stream before each checkpoint runs through a link of its own at full speed; the
    // window's link then takes the received text that link holds, as its own would hold it.
    StreamFeed historyFeed;
    SerialLink history(historyFeed.Opener(), {});
    history.OpenComPort("HISTORY");

    const auto perSecond = static_cast<std::uint64_t>(lineRate);
    std::printf(
        "The window against a stream of %.0f lines/s; one second of lines per checkpoint\n\n",
        lineRate);
    std::printf("%9s %12s %14s %18s %10s %10s %10s\n", "stream", "text chars", "one refresh ms",
                "1 s of lines takes", "RSS MiB", "keeps up", "edit right");
    for (double minutes : {0.0, 1.0, 5.0, 10.0, 30.0, 60.0}) {
        const auto before = static_cast<std::uint64_t>(minutes * 60.0 * lineRate);
        historyFeed.Release(before - historyFeed.Released());
        historyFeed.WaitDrained(600s);
        std::this_thread::sleep_for(20ms);  // the last line read is handed on
        dialog.Link().SetReceivedText(history.ReceivedText());
        QElapsedTimer timer;
        timer.start();
        dialog.RefreshTerminalOutput();
        const double refreshMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        QApplication::processEvents();

        const std::uint64_t callsBefore = calls.count;
        timer.restart();
        // In small batches: one pass of the event loop handles every call queued before it, so
        // the budget can only be checked between batches.
        bool late = false;
        for (std::uint64_t sent = 0; sent < perSecond && !late;) {
            const std::uint64_t batch = std::min<std::uint64_t>(kBatchLines, perSecond - sent);
            feed.Release(batch);
            sent += batch;
            while (calls.count - callsBefore < sent && !late) {
                QApplication::processEvents(QEventLoop::AllEvents, 50);
                late = static_cast<double>(timer.elapsed()) > budgetSeconds * 1000.0;
            }
        }
        const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
        const std::uint64_t handled = calls.count - callsBefore;
        char took[64];
        if (late) {
            std::snprintf(took, sizeof took, "> %.0f s (%llu lines)", seconds,
                          static_cast<unsigned long long>(handled));
        } else {
            std::snprintf(took, sizeof took, "%.3f s", seconds);
        }
        std::printf("%7.0fmin %12zu %14.2f %18s %10.1f %10s %10s\n", minutes,
                    dialog.Link().ReceivedTextLength(), refreshMs, took,
                    ResidentBytes() / 1048576.0, !late && seconds < 1.0 ? "yes" : "NO",
                    late                            ? "-"
                    : EditShowsReceivedText(dialog) ? "yes"
                                                    : "NO");
        std::fflush(stdout);
        if (late) {
            std::printf("\nstopped: the window cannot work off one second of lines in %.0f s\n",
                        budgetSeconds);
            std::_Exit(0);  // the queued refreshes would take the rest of the hour
        }
    }
    return 0;
}

}  // namespace
}  // namespace ferrotag::bench

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    double lineRate = 1920;
    double budget = 60;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--line-rate" && i + 1 < argc) {
            lineRate = std::strtod(argv[++i], nullptr);
        } else if (arg == "--budget-s" && i + 1 < argc) {
            budget = std::strtod(argv[++i], nullptr);
        } else {
            std::fprintf(stderr, "usage: stream_window_bench [--line-rate L] [--budget-s S]\n");
            return 2;
        }
    }
    QApplication app(argc, argv);
    return ferrotag::bench::Run(lineRate, budget);
}
