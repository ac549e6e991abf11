/*
 * Keeps one picture per layout name, made on first use from the built-in logo, and lets a file
 * read from disk replace it. Load goes through picture, so the first load of a layout also sets
 * its starting visibility.
 */
#include "ReportLogo.h"

#include <QImageReader>

QImage BuiltInReportLogo()
{
    // Read from the resource once, on the first call; later calls return that same image.
    static const QImage logo(QStringLiteral(":/reports/ReportLogo.png"));
    return logo;
}

ReportPicture& ReportPictureStore::picture(const QString& layoutName)
{
    auto it = pictures_.find(layoutName);
    if (it == pictures_.end()) {
        // The partner edition hides the picture of these layouts at start-up.
        static const QStringList branded = {
            QStringLiteral("frxSummary"),        QStringLiteral("frxUsage"),
            QStringLiteral("frxLocalPrinters"),  QStringLiteral("frxSummaryNoPricing"),
            QStringLiteral("frxReportBWColour"), QStringLiteral("frxReportBWColourNoPricing"),
        };
        // Visible unless the store is for the partner edition and the layout is one of those
        // listed.
        ReportPicture initial{BuiltInReportLogo(), !(partnerEdition_ && branded.contains(layoutName))};
        it = pictures_.insert(layoutName, initial);
    }
    return *it;
}

ReportPicture ReportPictureStore::load(const QString& layoutName, const QString& path, bool makeVisible)
{
    ReportPicture& current = picture(layoutName);
    if (!path.isEmpty()) {
        QImageReader reader(path);
        const QImage image = reader.read();
        // A file that cannot be read leaves both image and visibility as they were; makeVisible
        // false never hides a picture already shown.
        if (!image.isNull()) {
            current.image = image;
            if (makeVisible)
                current.visible = true;
        }
    }
    return current;
}
