#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <sys/types.h>

// A Windows-style host on 127.0.0.1: Samba's smbd with the administrative
// share "c$" and the winreg pipe, and printer shares whose registry keys the
// test can edit. Everything lives in a private folder; the destructor stops
// every Samba process started for it.
class SambaHost {
public:
    static constexpr const char* kAddress = "127.0.0.1";
    static constexpr const char* kUser = "root";
    static constexpr const char* kPassword = "Secret1";

    // `printers`: names of printable shares to publish.
    explicit SambaHost(const QStringList& printers);
    ~SambaHost();
    SambaHost(const SambaHost&) = delete;
    SambaHost& operator=(const SambaHost&) = delete;

    bool running() const { return running_; }
    const QString& error() const { return error_; }

    // Creates a key under HKLM on the running host.
    bool createKey(const QString& key);
    // Writes a string value of a key under HKLM on the running host.
    bool setValue(const QString& key, const QString& name, const QString& value);
    // Stores `utf16` as it stands as the text of a printer's string value,
    // valid UTF-16 or not, through the host's own registry database: over the
    // network a string goes as valid text only.
    bool setPrinterValueBytes(const QString& printer, const QString& name, const QByteArray& utf16);

    // Holds the host's RPC services still (SIGSTOP), or lets them go on: with
    // them held, a registry request waits with no answer while the
    // administrative share still opens.
    bool holdRegistry(bool hold);
    // Stops the host's RPC services, as on a workstation whose Remote
    // Registry service is stopped: the administrative share still opens, and
    // every registry request is refused at once.
    bool stopRegistry();
    // Starts them again and waits until the registry answers.
    bool startRegistry();
    // Failed logons of the account since its last good one; -1 when unknown.
    // Counting needs a lockout policy, which the host sets high enough never
    // to lock the account.
    int badPasswordCount();

private:
    // How long a step of the start may take to succeed.
    static constexpr int kStartLimitMs = 60000;

    bool waitForRegistry();
    // Runs the command again until it succeeds or kStartLimitMs have passed.
    bool runUntilDone(const QString& program, const QStringList& arguments);
    QList<pid_t> rpcProcesses() const;
    bool run(const QString& program, const QStringList& arguments, const QByteArray& input = {});
    void stopAll();

    QTemporaryDir dir_;
    QString conf_;
    QString authFile_;
    bool running_ = false;
    QString error_;
};
