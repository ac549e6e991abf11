#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP (a log-out, a shutdown, a kill, Ctrl+C) reach the
// thread that made the object as the Qt signal `received`, so that the
// program can end as when its window is closed. The handler itself only
// writes the signal's number to a pipe, all that is safe inside a signal
// handler. Each handler is reset on entry: a second signal of a kind ends the
// program at once, should the closing hang. A signal ignored when the object
// is made (nohup, a background job) stays ignored. One object at a time.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    // The handlers that were there before come back.
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

signals:
    void received(int signalNumber);

private:
    void readPipe();

    QSocketNotifier* notifier_ = nullptr;
};
