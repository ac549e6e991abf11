#pragma once

#include <QString>
#include <QTemporaryDir>

// Lists every run of Samba's `net` that this process starts, while it lives:
// a wrapper put first on PATH writes each run's arguments as one line, then
// runs the real `net`. Each run of `net rpc` is one logon on the host it names.
class NetRunLog {
public:
    NetRunLog();
    ~NetRunLog();
    NetRunLog(const NetRunLog&) = delete;
    NetRunLog& operator=(const NetRunLog&) = delete;

    bool ready() const { return ready_; }
    // Runs so far whose arguments hold `command` as a word ("enumerate",
    // "getvalue") and, when given, `key`; every run when `command` is empty.
    int runs(const QString& command = QString(), const QString& key = QString()) const;

private:
    QTemporaryDir dir_;
    QString list_;
    QByteArray path_;
    bool ready_ = false;
};
