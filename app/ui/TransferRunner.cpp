#include "TransferRunner.h"

#include "UpdateStatusWindow.h"

#include <QEventLoop>

#include <thread>

FileResult RunTransfer(const std::function<FileResult(const FtpProgress&)>& transfer, TfrmUpdateStatus* window)
{
    QEventLoop loop;
    FileResult result;
    // Posted to the window: events for a window that is gone are dropped with it.
    const FtpProgress progress = [window](qint64 done, qint64 total) {
        if (window)
            QMetaObject::invokeMethod(
                window, [window, done, total] { window->clFtpProgress(done, total); }, Qt::QueuedConnection);
    };
    std::thread worker([&] {
        result = transfer(progress);
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    return result;
}
