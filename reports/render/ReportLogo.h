#pragma once

#include "ReportPage.h"

#include <QHash>
#include <QImage>
#include <QString>

// The logo picture ("Picture1") of the layouts. Each layout starts with the
// built-in picture; a report run loads the ReportLogo file into it, and a
// picture that cannot be read leaves what was there. The partner edition
// starts with the picture hidden in the layouts it brands.
QImage BuiltInReportLogo();

class ReportPictureStore {
public:
    explicit ReportPictureStore(bool partnerEdition = false) : partnerEdition_(partnerEdition) {}

    // Loads `path` (empty: nothing) into the layout's picture; a loaded
    // picture is shown when `makeVisible`. Returns the picture as it now stands.
    ReportPicture load(const QString& layoutName, const QString& path, bool makeVisible);

private:
    ReportPicture& picture(const QString& layoutName);

    bool partnerEdition_;
    QHash<QString, ReportPicture> pictures_;
};
