/*
 * Records each call of the window's services in the public lists of RecordingServices and answers
 * it from the hook or queue the test has set. With none set, each call falls back to a fixed
 * answer, or for reverseLookup to the base class's. Nothing is ever shown.
 */
#include "RecordingServices.h"

#include <QDialog>

void RecordingServices::errorBox(QWidget*, const QString& message)
{
    errors << message;
}

void RecordingServices::notice(const QString& text)
{
    notices << text;
}

void RecordingServices::messageBox(const QString& message, MsgType type)
{
    boxes << qMakePair(message, type);
}

int RecordingServices::askSaveSettings(const QString& question)
{
    questions << question;
    return onQuestion ? onQuestion(question) : 0;
}

int RecordingServices::runDialog(QDialog& dialog)
{
    return onDialog ? onDialog(dialog) : int(QDialog::Rejected);
}

FileDialogChoice RecordingServices::fileDialog(const FileDialogRequest& request, QWidget*)
{
    // The request is recorded before it is answered; a set onFileDialog takes precedence over
    // fileAnswers, which it then leaves untouched.
    fileRequests.push_back(request);
    if (onFileDialog)
        return onFileDialog(request);
    if (fileAnswers.empty())
        return {};
    FileDialogChoice answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
}

bool RecordingServices::openUrl(const QString& address)
{
    opened << address;
    return browserStarts;
}

QString RecordingServices::reverseLookup(const QString& address)
{
    return onReverseLookup ? onReverseLookup(address) : TWindowServices::reverseLookup(address);
}

void RecordingServices::prepareScan(TScanSettings& settings)
{
    if (onScan)
        onScan(settings);
}
