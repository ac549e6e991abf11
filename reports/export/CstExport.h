#pragma once

#include "FileResult.h"
#include "Grid.h"
#include "WorkProgress.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

// The Samsung CST workbook: a copy of the template workbook with one row per
// device of the current scan from sheet row 4 on (30 columns A to AD, keys
// idxCST...). The template's rows 1 to 3 stay as they are; its rows 4 to
// 5000 are deleted first. The template file itself is only read.

// The template's file name, beside the program.
QString CstTemplateFileName();

// A row's scan time that reads two ways is read as ChooseScanTime does with
// `scanDate` (the current scan date) for its reference. Writes nothing when
// the template cannot be read or a row does not convert.
FileResult CreateCSTFile(const Grid& current, const QDateTime& scanDate, const QString& clientName,
                         const QString& templatePath, const QString& path, const QLocale& locale = QLocale::system(),
                         const WorkProgress& progress = {});
