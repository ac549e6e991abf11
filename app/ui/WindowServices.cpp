/*
 * Implements the real services by passing each call on to Qt or to the shared helpers. The
 * localized boxes take their language, and the error box its title, from the run settings.
 * reverseLookup, the base class's default, calls the system resolver helper.
 */
#include "WindowServices.h"

#include "HostNameLookup.h"
#include "MessageForm.h"
#include "RunSettings.h"

#include <QDesktopServices>
#include <QDialog>
#include <QMessageBox>
#include <QUrl>

QString TWindowServices::reverseLookup(const QString& address)
{
    return ReverseLookup(address);
}

void DesktopServices::errorBox(QWidget* parent, const QString& message)
{
    // The message gets line-break chances before it is shown, so a long text without spaces can
    // still wrap.
    QMessageBox::critical(parent, AppSettings().applicationTitle, WithLineBreakChances(message));
}

void DesktopServices::notice(const QString& text)
{
    ShowLocalizedNotice(text, AppSettings().messageBoxLanguage);
}

void DesktopServices::messageBox(const QString& message, MsgType type)
{
    ShowLocalizedMessage(message, type, kOkOnly, 0, AppSettings().messageBoxLanguage);
}

int DesktopServices::askSaveSettings(const QString& question)
{
    return ShowLocalizedMessage(question, MsgType::Confirmation, kYesNo, 0, AppSettings().messageBoxLanguage);
}

int DesktopServices::runDialog(QDialog& dialog)
{
    return dialog.exec();
}

FileDialogChoice DesktopServices::fileDialog(const FileDialogRequest& request, QWidget* parent)
{
    return ExecFileDialog(request, parent);
}

bool DesktopServices::openUrl(const QString& address)
{
    return QDesktopServices::openUrl(QUrl(address));
}
