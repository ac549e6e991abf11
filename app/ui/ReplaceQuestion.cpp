/*
 * Builds and asks the question shown before existing files are overwritten. FilesThatExist keeps
 * only the paths that name existing non-folder entries. CreateReplaceQuestion turns that list into
 * a warning box with Replace and Cancel buttons. AskToReplace shows the box modally and tells
 * which button was clicked by its object name.
 */
#include "ReplaceQuestion.h"

#include "Language.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include <memory>

namespace {

constexpr int kTextFileExists = 1340;    // "This file already exists:"
constexpr int kTextFilesExist = 1341;    // "These files already exist:"
constexpr int kTextReplaceIt = 1342;     // "Do you want to replace it?"
constexpr int kTextReplaceThem = 1343;   // "Do you want to replace them?"
constexpr int kTextReplace = 1344;       // "Replace"
constexpr int kTextCancel = 84;          // "Cancel"
// A picture export of many pages names its first files; the box stays on the screen.
constexpr int kFilesNamed = 8;

} // namespace

QStringList FilesThatExist(const QStringList& paths)
{
    QStringList existing;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        if (info.exists() && !info.isDir())
            existing << path;
    }
    return existing;
}

QMessageBox* CreateReplaceQuestion(const QStringList& existing, const QString& title, QWidget* parent)
{
    const bool one = existing.size() == 1;
    QStringList lines{UiText(one ? kTextFileExists : kTextFilesExist)};
    // At most kFilesNamed paths are listed; with 11 existing files, the first 8 are named and an
    // ellipsis line stands for the other 3.
    for (qsizetype i = 0; i < existing.size() && i < kFilesNamed; ++i)
        lines << QDir::toNativeSeparators(existing.at(i));
    if (existing.size() > kFilesNamed)
        lines << QStringLiteral("…");
    // The empty string becomes a blank line between the paths and the question when the lines are
    // joined.
    lines << QString() << UiText(one ? kTextReplaceIt : kTextReplaceThem);

    auto* box = new QMessageBox(QMessageBox::Warning, title, lines.join(QLatin1Char('\n')), QMessageBox::NoButton,
                                parent);
    box->setObjectName(QStringLiteral("replaceQuestion"));
    // Plain text keeps a path containing characters such as < or & from being read as markup.
    box->setTextFormat(Qt::PlainText);
    QPushButton* replace = box->addButton(UiText(kTextReplace), QMessageBox::AcceptRole);
    replace->setObjectName(QStringLiteral("replace"));
    QPushButton* cancel = box->addButton(UiText(kTextCancel), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancel"));
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    return box;
}

bool AskToReplace(const QStringList& existing, const QString& title, QWidget* parent)
{
    const std::unique_ptr<QMessageBox> box(CreateReplaceQuestion(existing, title, parent));
    box->exec();
    // A box closed without any button click leaves clickedButton null, which counts as not
    // replacing.
    return box->clickedButton() && box->clickedButton()->objectName() == QLatin1String("replace");
}
