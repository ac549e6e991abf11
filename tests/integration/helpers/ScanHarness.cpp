/*
 * Runs scans headless for the integration tests and gives them the 85-column scan grid's captions.
 * The ScanHarness constructor makes sure an application object exists and captions its
 * current-scan grid, then scanAdvanced builds a ScanSession over its three grids. It turns each
 * range line into a stepped range, pumps the event loop until the session is idle, and collects
 * log lines and notices into public lists.
 */
#include "ScanHarness.h"

#include "ColumnIndex.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <mutex>

namespace {
QCoreApplication& application()
{
    static int argc = 1;
    static char name[] = "quillon-tests";
    static char* argv[] = {name, nullptr};
    // Made only when no application exists yet, so a QApplication a GUI test built first is
    // reused.
    static QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    return app ? *app : *QCoreApplication::instance();
}
} // namespace

QStringList ScanGridCaptions()
{
    if (ColumnIndexLines().isEmpty())
        BuildColumnIndexTable();
    QStringList captions;
    for (int col = 0; col < 85; ++col)
        captions << QString();
    for (const QString& line : ColumnIndexLines()) {
        const QString key = line.section(QLatin1Char('='), 0, 0);
        // Comparison and other non-scan keys get no caption in the scan grid.
        if (key.startsWith(QLatin1String("idxdif"), Qt::CaseInsensitive) || key.startsWith(QLatin1String("idxLU")) ||
            key.startsWith(QLatin1String("idxDocuAudit")) || key.startsWith(QLatin1String("idxXOPA")) ||
            key.startsWith(QLatin1String("idxCompass")) || key.startsWith(QLatin1String("idxAssetDB")) ||
            key.startsWith(QLatin1String("idxCST")))
            continue;
        // A line such as idxIP=5 puts "IP" in column 5, so every index kept must lie below 85.
        captions[line.section(QLatin1Char('='), 1).toInt()] = key.mid(3);
    }
    return captions;
}

struct ScanHarness::Impl {
    std::mutex logLock;
};

ScanHarness::ScanHarness()
    : currentScan(85, 3)
    , localPrinters(7)
    , usage(11)
    , impl_(std::make_unique<Impl>())
{
    application();
    currentScan.setCaptions(ScanGridCaptions());
}

ScanHarness::~ScanHarness() = default;

bool ScanHarness::scanAdvanced(const QStringList& rangeLines, int timeOutMs)
{
    ScanSession session(currentScan, localPrinters, usage, [this](const QString& line) {
        // Appends to the log one at a time under the lock.
        std::lock_guard<std::mutex> guard(impl_->logLock);
        log << line;
    });
    QObject::connect(&session, &ScanSession::notice, [this](const QString& text) { notices << text; });

    TScanSettings settings;
    settings.timeOut = timeOutMs;
    settings.steppingText = QStringLiteral("Stepping");
    settings.queryingText = QStringLiteral("Querying");
    for (const QString& line : rangeLines) {
        const auto [from, to] = SeparateIntoFromAndTo(line);
        settings.ranges.push_back({from, to, true, [from = from, to = to] { return MakeAdvancedRangeStepper(from, to); }});
    }
    session.start(std::move(settings), DeviceRowTexts{QStringLiteral("Colour"), QStringLiteral("Mono")}, {});

    QElapsedTimer clock;
    clock.start();
    // Pumps in 20 ms slices for at most 120 seconds.
    while (session.busy() && clock.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Read before cancelling, so a timed-out scan still returns false after cancelAndWait stops
    // it.
    const bool ended = !session.busy();
    session.cancelAndWait();
    return ended;
}
