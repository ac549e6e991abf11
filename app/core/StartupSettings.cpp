/*
 * Sets up the run settings at start. It works out where the settings file lives, copies a default
 * one there when absent, lays down defaults and reads the file over them, picks the language, and
 * applies the column filter to the scan grids. Defaults need applying before ReadSettingsFile,
 * which keeps the held preparedBy, programName and waterMark when their keys are absent.
 * ResolveLanguage needs to follow it, since a missing Language key reads as 0.
 * WriteBackSnmpSettings later rewrites only the community and timeout keys.
 */
#include "StartupSettings.h"

#include "ClientName.h"
#include "ColumnIndex.h"
#include "Grid.h"
#include "IniFile.h"
#include "Language.h"
#include "TextFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace {

const QString kSettings = QStringLiteral("Settings");
const QString kFilter = QStringLiteral("ShowOnlyListedScanColumns");

// The web addresses drawn as watermark by default.
const QString kMakerAddress = QStringLiteral("www.quendrik.example");
const QString kPartnerAddress = QStringLiteral("www.morlo-corp.example");

} // namespace

// The path is upper-cased before the search, so the marker matches in any letter case anywhere in
// the folder or file name.
bool IsPartnerEdition(const QString& executablePath)
{
    return executablePath.toUpper().contains(QLatin1String("ZADIRIZERIRU"));
}

// Only the first branch sets applicationTitle; otherwise it keeps what it held. The settings file,
// read afterwards, may override preparedBy, programName and waterMark.
void ApplyEditionDefaults(RunSettings& settings, bool partner)
{
    if (partner) {
        settings.preparedBy = QStringLiteral("Morlo Corp");
        settings.waterMark = kPartnerAddress;
        settings.programName = QStringLiteral("Varn Audit Key");
        settings.applicationTitle = QStringLiteral("Varn Audit Key");
    } else {
        settings.preparedBy = QStringLiteral("Quendrik Ltd");
        settings.waterMark = kMakerAddress;
        settings.programName = QStringLiteral("Tarnwell Quillon");
    }
}

QString SettingsFilePathFor(const QString& executablePath, const QString& folder)
{
    const QFileInfo info(executablePath);
    const QString name = info.fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // The extension after the last dot is swapped for ".INI": "/opt/app/scan.bin" with an empty
    // folder gives "/opt/app/scan.INI". A name whose only dot leads it, such as ".scan", is kept
    // whole and gives ".scan.INI".
    const QString base = dot > 0 ? name.left(dot) : name;
    const QString where = folder.isEmpty() ? info.absolutePath() : QDir::cleanPath(folder);
    return where + QLatin1Char('/') + base + QStringLiteral(".INI");
}

void SeedSettingsFile(const QString& programFolder, const QString& settingsPath)
{
    if (QFileInfo::exists(settingsPath))
        return;
    // The parent folder is made first so that the copy has somewhere to land. programFolder is
    // joined without a separator and needs a trailing one.
    QDir().mkpath(QFileInfo(settingsPath).absolutePath());
    // A failed copy leaves no settings file: the defaults then stand.
    QFile::copy(programFolder + QLatin1String(kDefaultSettingsFileName), settingsPath);
}

void ApplyStartupDefaults(RunSettings& settings)
{
    settings.community = QStringLiteral("public");
    settings.defaultTimeOut = 600;
    settings.languageColumn = 1;
    settings.clientFolder.clear();
}

FileResult ReadSettingsFile(RunSettings& settings, const QString& settingsPath, QString* wideEncoding)
{
    IniFile ini;
    if (!QFileInfo::exists(settingsPath))
        return FileResult::success();
    // On a failed read nothing is applied, and wideEncoding, when asked for, receives
    // ini.wideEncoding() so that the caller can report it.
    if (FileResult read = ini.read(settingsPath); !read) {
        if (wideEncoding)
            *wideEncoding = ini.wideEncoding();
        return read;
    }
    // Keys with an empty default are overwritten even when absent; only PreparedBy, ProgramName
    // and WaterMark fall back to the value already held.
    settings.logo = ini.readString(kSettings, QStringLiteral("Logo"), QString());
    settings.reportLogo = ini.readString(kSettings, QStringLiteral("ReportLogo"), QString());
    settings.preparedBy = ini.readString(kSettings, QStringLiteral("PreparedBy"), settings.preparedBy);
    settings.preparedFor = ini.readString(kSettings, QStringLiteral("PreparedFor"), QString());
    settings.programName = ini.readString(kSettings, QStringLiteral("ProgramName"), settings.programName);
    settings.languageColumn = ini.readInteger(kSettings, QStringLiteral("Language"), 0);
    settings.languageDebugMode = ini.readBool(kSettings, QStringLiteral("LanguageDebugMode"), false);
    settings.community = ini.readString(kSettings, QStringLiteral("Community"), QStringLiteral("public"));
    settings.defaultTimeOut = ini.readInteger(kSettings, QStringLiteral("DefaultTimeOut"), 600);
    settings.waterMark = ini.readString(kSettings, QStringLiteral("WaterMark"), settings.waterMark);
    settings.aboutLogo = ini.readString(kSettings, QStringLiteral("AboutLogo"), QString());
    // An empty PreparedFor counts as not given, so ApplyClientName will fill it from the client
    // name.
    settings.preparedForSet = !settings.preparedFor.isEmpty();
    settings.columnFilter = ini.sectionLines(kFilter);
    // A damaged part is reported after the rest has been applied, so the values read above stay
    // set.
    if (!ini.malformed().isEmpty())
        return FileResult::failure(QStringLiteral("The settings file %1 is damaged at %2; the settings it names "
                                                  "there are not read.")
                                       .arg(QDir::toNativeSeparators(settingsPath), ini.malformed()));
    return FileResult::success();
}

void ReadUpdateSettings(RunSettings& settings)
{
    IniFile ini;
    ini.load(settings.programFolder + QStringLiteral("KeskWebUpdate.ini"));
    settings.updateSite = ini.readString(kSettings, QStringLiteral("UpdateSite"), QString());
}

int LanguageColumnForName(const QString& englishLanguageName)
{
    static const char* const names[] = {"ENGLISH", "FRENCH", "GERMAN", "ITALIAN", "SPANISH", "DUTCH"};
    const QString upper = englishLanguageName.toUpper();
    // The match ignores letter case, and the column is the list position plus one: "German" gives
    // 3. Any unlisted name gives 1, the same as "English".
    for (int i = 0; i < 6; ++i)
        if (upper == QLatin1String(names[i]))
            return i + 1;
    return 1;
}

QString SystemLanguageName()
{
    const QLocale::Language language = QLocale::system().language();
    if (language == QLocale::AnyLanguage)
        return QString();
    return QLocale::languageToString(language);
}

int MessageBoxLanguageForColumn(int column)
{
    // The two numberings run in different orders: column 3 gives 1 and column 5 gives 3. Column 1,
    // column 6 and any other give 0.
    switch (column) {
    case 2: return 2;
    case 3: return 1;
    case 4: return 4;
    case 5: return 3;
    default: return 0;
    }
}

void ResolveLanguage(RunSettings& settings, const QString& systemLanguageName)
{
    // Only a column still at 0 is chosen from the system language. With no system name it stays 0,
    // and the message-box language then becomes 0.
    if (settings.languageColumn == 0 && !systemLanguageName.isEmpty())
        settings.languageColumn = LanguageColumnForName(systemLanguageName);
    settings.messageBoxLanguage = MessageBoxLanguageForColumn(settings.languageColumn);
}

void ApplyColumnFilter(const QStringList& filterLines, Grid& current, Grid& previous, Grid& comparison)
{
    // An empty filter leaves every column as it was. Any line at all first hides every column from
    // index 3 on in all three grids, while the first three stay visible.
    if (filterLines.isEmpty())
        return;
    for (Grid* grid : {&current, &previous, &comparison})
        for (int col = 3; col < grid->columnCount(); ++col)
            grid->setColumnHidden(col, true);
    for (const QString& line : filterLines) {
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString name = line.left(eq).trimmed();
        const QString caption = line.mid(eq + 1).trimmed();
        if (caption.isEmpty())
            continue;
        // A line without '=' or with an empty caption was skipped above, so its column stays
        // hidden. For the rest, "IP=Address" shows idxIP in the current and previous grids with
        // "Address" written into row 0, and shows idxdifIP in the comparison grid when that index
        // exists.
        const int scanCol = ColumnIndex(QStringLiteral("idx") + name);
        if (scanCol >= 0) {
            for (Grid* grid : {&current, &previous}) {
                grid->setColumnHidden(scanCol, false);
                grid->setCell(scanCol, 0, caption);
            }
        }
        const int difCol = ColumnIndex(QStringLiteral("idxdif") + name);
        if (difCol >= 0) {
            comparison.setColumnHidden(difCol, false);
            comparison.setCell(difCol, 0, caption);
        }
    }
}

namespace {

QStringList ListedClientFolders(const QDir& scans)
{
    QStringList names;
    // Hidden includes entries the platform marks hidden; names starting with a dot are then
    // dropped, and the list comes sorted by name.
    for (const QString& name : scans.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name))
        if (!name.startsWith(QLatin1Char('.')))
            names << name;
    return names;
}

// "This client folder could not be made; scan results cannot be saved in it:"
constexpr int kTextClientFolderNotMade = 1384;
// "The name of this client folder is too long for the client's files: ...
// Its name takes %1 bytes and at most %2 fit ..."
constexpr int kTextClientFolderTooLong = 1385;

} // namespace

QStringList ClientFolderNames(const QString& dataFolder)
{
    QDir scans(dataFolder + QStringLiteral("scans"));
    if (!scans.exists()) {
        QDir().mkpath(scans.path());
        return {};
    }
    return ListedClientFolders(scans);
}

bool IsClientFolderName(const QString& dataFolder, const QString& name)
{
    // Compared with the folder's own entries, never resolved as a path.
    return !name.isEmpty() && ListedClientFolders(QDir(dataFolder + QStringLiteral("scans"))).contains(name);
}

QString MakeClientFolder(const QString& folder)
{
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(QFile::encodeName(folder).toStdString()), error);
    // Success needs both no error and a folder at the path; when only the isDir test fails,
    // ENOTDIR supplies the message.
    if (!error && QFileInfo(folder).isDir())
        return QString();
    return UiText(kTextClientFolderNotMade) + QLatin1Char('\n') + QDir::toNativeSeparators(folder) + QLatin1Char('\n') +
           SystemErrorText(error ? error.value() : ENOTDIR);
}

QString TakeClientFolder(const QString& folder, const QString& clientName)
{
    if (QString problem = MakeClientFolder(folder); !problem.isEmpty())
        return problem;
    // The folder has already been made when this length test fails. The name is measured in bytes
    // of its file-system encoding, not in characters.
    if (const int bytes = QFile::encodeName(clientName).size(); bytes > ClientNameMaxBytes())
        return UiText(kTextClientFolderTooLong).arg(bytes).arg(ClientNameMaxBytes()) + QLatin1Char('\n') +
               QDir::toNativeSeparators(folder);
    return QString();
}

QString ConfirmClient(RunSettings& settings, const QString& clientName, QString* folderProblem)
{
    // The dialog lets no such name through; should one come, no folder is made
    // for it, least of all outside the scans folder.
    if (!IsClientFolderName(WritableFolder(settings), clientName)
        && CheckClientName(clientName) != ClientNameFault::None) {
        settings.clientName.clear();
        settings.clientFolder.clear();
        return QString();
    }
    settings.clientName = clientName;
    const QString folder = WritableFolder(settings) + QStringLiteral("scans/") + clientName;
    const QString problem = TakeClientFolder(folder, clientName);
    if (folderProblem)
        *folderProblem = problem;
    settings.clientFolder = folder;
    const QString rangeFile = folder + QStringLiteral("/IPRange.ips");
    // The path of the folder's IPRange.ips is returned only when that file exists; otherwise an
    // empty string is returned.
    return QFileInfo::exists(rangeFile) ? rangeFile : QString();
}

void ChooseScanSaveFolder(RunSettings& settings)
{
    settings.scanSaveFolder = settings.clientFolder.isEmpty() ? WritableFolder(settings) : settings.clientFolder;
}

bool WriteBackSnmpSettings(const RunSettings& settings, const QString& settingsPath, QString* error)
{
    IniFile ini;
    // A settings file that is there but cannot be read is left alone: writing
    // the two keys alone would erase every other setting.
    if (QFileInfo(settingsPath).exists() || QFileInfo(settingsPath).isSymLink()) {
        if (const FileResult read = ini.read(settingsPath); !read) {
            if (error)
                *error = read.error + QStringLiteral(" The settings were not written.");
            return false;
        }
    }
    // Only these two keys change, and everything else read above is written back as it was. An
    // absent file becomes one holding just these two keys.
    ini.setValue(kSettings, QStringLiteral("Community"), settings.community);
    ini.setValue(kSettings, QStringLiteral("DefaultTimeOut"), QString::number(settings.defaultTimeOut));
    const FileResult saved = ini.save(settingsPath);
    if (!saved && error)
        *error = saved.error;
    return saved.ok;
}
