#include "MainWindow.h"
#include "RunSettings.h"
#include "webedition/StoreStartup.h"

#include <QApplication>
#include <QDir>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarnwell Quillon"));
    AppSettings().applicationTitle = QStringLiteral("Tarnwell Quillon");
    InitRunSettingsFromCommandLine(AppSettings(), QCoreApplication::applicationFilePath(), app.arguments());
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
    window.show();
    return app.exec();
}
