#pragma once

#include <QString>
#include <QStringList>

class QMessageBox;
class QWidget;

// The question a save dialog asks before it replaces files that exist: in the
// program's language, naming the files, with Replace and Cancel; Cancel is
// the default, so that Enter pressed once too often replaces nothing.

// The files among `paths` that exist; a folder is none (writing there fails).
QStringList FilesThatExist(const QStringList& paths);

// The question about `existing`, built and not yet shown, titled `title`.
QMessageBox* CreateReplaceQuestion(const QStringList& existing, const QString& title, QWidget* parent);

// Shows the question modally; true when the user chose Replace.
bool AskToReplace(const QStringList& existing, const QString& title, QWidget* parent);
