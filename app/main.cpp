#include "MainWindow.h"
#include "RunSettings.h"
#include "TerminationSignals.h"
#include "net/UpdateRecovery.h"
#include "webedition/StoreStartup.h"

#include <QApplication>
#include <QDir>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarnwell Quillon"));
    AppSettings().applicationTitle = QStringLiteral("Tarnwell Quillon");
    InitRunSettingsFromCommandLine(AppSettings(), QCoreApplication::applicationFilePath(), app.arguments());
    // An update cut short may have left the program files part old and part
    // new: it is finished or undone before anything of them is read or copied.
    SettleInterruptedUpdates(AppSettings());
    // A copy of the program may take over the run (it also makes the program
    // folder the current folder of the run).
    if (RunStoreStartup(DefaultStoreStartup(AppSettings().executablePath, app.arguments())) ==
        StoreStartResult::Terminate)
        return 0;
    // What the program writes lives apart from the program, out of reach of a rebuild.
    AppSettings().dataFolder = DefaultDataFolder();
    // The program folder is the current folder of the run.
    QDir::setCurrent(AppSettings().programFolder);

    TfrmMain window;
    // A log-out, a shutdown or a kill closes the window as its close box does;
    // the program then ends, whatever else is open, with the shell's code for
    // a signal.
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::received, &window, [&window](int number) {
        window.closeForSignal();
        QCoreApplication::exit(128 + number);
    });
    window.show();
    return app.exec();
}
