/*
 * Supplies fake scan callbacks through RecordingServices. Probes report at once whether a host is
 * in `found`, and gathering fills fixed device data. Gathering for `holdAt` blocks until
 * release(), so a test can watch a scan mid-run.
 */
#pragma once

#include "RecordingServices.h"

#include "DeviceInfo.h"
#include "ProbeThread.h"
#include "ScanDriver.h"

#include <QString>
#include <QStringList>

#include <condition_variable>
#include <memory>
#include <mutex>

// A scan of made-up devices (no network): the probes find `found` at once, and
// the query of `holdAt` waits until the test releases it.
class HeldScan {
public:
    HeldScan(RecordingServices& services, QStringList found, QString holdAt)
    {
        // The callbacks capture this, so the HeldScan must outlive any scan that uses them.
        services.onScan = [this, found, holdAt](TScanSettings& settings) {
            settings.pollMs = 1;
            settings.startProbe = [found](const QString& host, const std::shared_ptr<TScanState>& scan) {
                scan->ProbeFinished(host, found.contains(host));
            };
            settings.gather = [this, holdAt](TDeviceInfo& device) {
                const QString ip = QString::fromStdString(device.IP);
                device.DeviceDescription = "Printer " + device.IP;
                device.SerialNumber = "S" + device.IP;
                device.MacAddress = "00 00 00 00 00 " + device.IP.substr(device.IP.rfind('.') + 1) + " ";
                device.DeviceTotal = 100;
                if (ip != holdAt)
                    return;
                std::unique_lock<std::mutex> hold(lock_);
                // Set under the lock before waiting, so holding() turns true only once this gather
                // has reached the wait.
                holding_ = true;
                // The predicate covers a release that came before the wait began.
                released_.wait(hold, [this] { return released_flag_; });
            };
        };
    }
    // Releasing here lets a blocked gather return before the mutex and condition variable are
    // destroyed.
    ~HeldScan() { release(); }
    bool holding()
    {
        std::lock_guard<std::mutex> guard(lock_);
        return holding_;
    }
    void release()
    {
        std::lock_guard<std::mutex> guard(lock_);
        // The flag is never cleared, so every later gather of holdAt passes straight through.
        released_flag_ = true;
        released_.notify_all();
    }

private:
    std::mutex lock_;
    std::condition_variable released_;
    bool holding_ = false;
    bool released_flag_ = false;
};
