/*
 * Exercises the start-up path for run settings: seeding the settings file beside the executable,
 * reading it over edition and start-up defaults, resolving the language, and the commands and
 * write-back that change it later. The ProgramFolder fixture gives each test a fresh temporary
 * folder as program folder, with the executable path inside it. Most tests call
 * ApplyEditionDefaults, then ApplyStartupDefaults, then ReadSettingsFile, so each later step
 * overrides the earlier one. Tests that touch the global AppSettings copy it first and restore it,
 * so later tests see it unchanged.
 */
#include "ColumnIndex.h"
#include "DebugLog.h"
#include "Grid.h"
#include "GridCaptions.h"
#include "IniFile.h"
#include "RunSettings.h"
#include "SettingsCommands.h"
#include "StartupSettings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// An unreadable or missing file yields an empty string, so a comparison with any content fails
// rather than crashing.
QString readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Writes raw bytes with no text-mode translation, so CRLF in the content reaches the file as
// given. The ASSERT only returns from this helper; the calling test keeps running.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

class ProgramFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The trailing slash lets callers append file names to the folder directly.
        settings.programFolder = dir.path() + "/";
        settings.executablePath = dir.filePath("TarnwellQuillon");
    }
    QTemporaryDir dir;
    RunSettings settings;
};

TEST_F(ProgramFolder, SeedsTheSettingsFileOnceAndReadsIt)
{
    // The seeded file holds a non-numeric DefaultTimeOut and a comment line in the column section,
    // to show that both are passed over.
    writeFile(dir.filePath(kDefaultSettingsFileName),
              "[Settings]\r\nLanguage=3\r\nCommunity=private\r\nDefaultTimeOut=abc\r\nPreparedFor=Acme\r\n"
              "LanguageDebugMode=2\r\n[ShowOnlyListedScanColumns]\r\n; comment\r\nDeviceTotal=Pages\r\n");
    const QString ini = SettingsFilePathFor(settings.executablePath);
    // The settings path is the executable's path with ".INI" appended.
    EXPECT_EQ(ini, dir.filePath("TarnwellQuillon.INI"));
    SeedSettingsFile(settings.programFolder, ini);
    ASSERT_TRUE(QFile::exists(ini));

    // With false (not the partner edition), the edition defaults supply preparedBy, which stands
    // because the file has no PreparedBy key.
    ApplyEditionDefaults(settings, false);
    ApplyStartupDefaults(settings);
    ReadSettingsFile(settings, ini);
    EXPECT_EQ(settings.languageColumn, 3);
    EXPECT_EQ(settings.community, "private");
    EXPECT_EQ(settings.defaultTimeOut, 600);  // no number: the default
    // LanguageDebugMode=2 counts as true, so any nonzero value enables it.
    EXPECT_TRUE(settings.languageDebugMode);
    EXPECT_TRUE(settings.preparedForSet);
    EXPECT_EQ(settings.preparedBy, "Quendrik Ltd");  // edition default stands
    // The comment line is dropped; each listed entry is kept as its whole "key=value" text.
    EXPECT_EQ(settings.columnFilter, QStringList{"DeviceTotal=Pages"});

    // An existing file is never overwritten.
    writeFile(ini, "[Settings]\r\nLanguage=5\r\n");
    SeedSettingsFile(settings.programFolder, ini);
    EXPECT_EQ(readAll(ini), "[Settings]\r\nLanguage=5\r\n");
}

TEST_F(ProgramFolder, WrittenFilesLiveInTheDataFolderSeededFromTheProgramFolder)
{
    QTemporaryDir data;
    settings.dataFolder = data.path() + "/user/";
    writeFile(dir.filePath(kDefaultSettingsFileName), "[Settings]\r\nCommunity=shipped\r\n");
    // The "user" subfolder does not exist yet, so seeding must create it for the read below to see
    // the shipped Community value.
    const QString ini = SettingsFilePathFor(settings.executablePath, WritableFolder(settings));
    EXPECT_EQ(ini, data.filePath("user/TarnwellQuillon.INI"));
    SeedSettingsFile(settings.programFolder, ini);
    ReadSettingsFile(settings, ini);
    EXPECT_EQ(settings.community, "shipped");

    EXPECT_TRUE(ClientFolderNames(WritableFolder(settings)).isEmpty());
    ConfirmClient(settings, "Acme");
    // Client folders live under "scans" in the writable folder, here the data folder rather than
    // the program folder.
    EXPECT_EQ(settings.clientFolder, data.filePath("user/scans/Acme"));
    ApplyClientName(settings, "Beta");
    EXPECT_EQ(settings.scanSaveFolder, data.filePath("user/scans/Beta"));
    settings.clientFolder.clear();
    // With no client folder, saves fall back to the data folder when one is set; compare the
    // ClientFoldersAndSaveFolder test, where they fall back to the program folder.
    ChooseScanSaveFolder(settings);
    EXPECT_EQ(settings.scanSaveFolder, settings.dataFolder);

    RunSettings& app = AppSettings();
    const RunSettings saved = app;
    app.dataFolder = settings.dataFolder;
    app.programFolder = settings.programFolder;
    app.debug = true;
    // Log writes to the global AppSettings, not to the fixture's settings, so the global's folders
    // are pointed at the temporary ones first.
    Log("into the data folder");
    // Restores the global before any expectation can fail, so a failure cannot leak debug mode
    // into other tests.
    app = saved;
    EXPECT_TRUE(QFile::exists(data.filePath(QStringLiteral("user/") + kDebugLogName)));
    // The program folder holds only what was shipped.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{kDefaultSettingsFileName});
}

TEST_F(ProgramFolder, LanguageFollowsTheSettingsTheLocaleOrEnglish)
{
    // No settings file at all: English whatever the locale.
    ApplyStartupDefaults(settings);
    // A language column of 0 means "follow the locale". After reading a missing file the column
    // must already be English, since "French" does not change it.
    ReadSettingsFile(settings, dir.filePath("missing.INI"));
    ResolveLanguage(settings, "French");
    EXPECT_EQ(settings.languageColumn, 1);
    EXPECT_EQ(settings.messageBoxLanguage, 0);

    // A file without a Language key follows the locale.
    writeFile(dir.filePath("q.INI"), "[Settings]\r\nCommunity=x\r\n");
    ApplyStartupDefaults(settings);
    ReadSettingsFile(settings, dir.filePath("q.INI"));
    EXPECT_EQ(settings.languageColumn, 0);
    ResolveLanguage(settings, "German");
    EXPECT_EQ(settings.languageColumn, 3);
    EXPECT_EQ(settings.messageBoxLanguage, 1);

    // Names match case-insensitively, and unknown names fall back to English. Message-box indices
    // follow their own order: German is 1, but French is 2. The empty name leaves column 0 and
    // message box 0.
    const struct {
        const char* name;
        int column;
        int messageBox;
    } cases[] = {{"English", 1, 0}, {"FRENCH", 2, 2}, {"german", 3, 1}, {"Italian", 4, 4},
                 {"Spanish", 5, 3}, {"Dutch", 6, 0}, {"Portuguese", 1, 0}, {"", 0, 0}};
    for (const auto& c : cases) {
        // Resets to 0 so each case is resolved from the locale name rather than kept from the
        // previous case.
        settings.languageColumn = 0;
        ResolveLanguage(settings, c.name);
        EXPECT_EQ(settings.languageColumn, c.column) << c.name;
        EXPECT_EQ(settings.messageBoxLanguage, c.messageBox) << c.name;
    }
}

TEST(Edition, PartnerKeyAnywhereInThePathInAnyCase)
{
    // The key may appear in any case, in a folder name or inside a file name.
    EXPECT_TRUE(IsPartnerEdition("/media/usb/ZaDiRiZeRiRu/TarnwellQuillon"));
    EXPECT_TRUE(IsPartnerEdition("/opt/app/zadirizeriru_tool"));
    EXPECT_FALSE(IsPartnerEdition("/opt/app/TarnwellQuillon"));
    RunSettings s;
    ApplyEditionDefaults(s, true);
    EXPECT_EQ(s.programName, "Varn Audit Key");
    EXPECT_EQ(s.preparedBy, "Morlo Corp");
    EXPECT_EQ(s.applicationTitle, "Varn Audit Key");
}

TEST(CommandLine, DebugFlagNeedsExactlyDebug)
{
    RunSettings s;
    // Only the exact lowercase "debug" enables the flag. The program folder is the executable's
    // folder with a trailing slash.
    InitRunSettingsFromCommandLine(s, "/opt/q/TarnwellQuillon", {"TarnwellQuillon", "Debug"});
    EXPECT_FALSE(s.debug);
    EXPECT_EQ(s.programFolder, "/opt/q/");
    InitRunSettingsFromCommandLine(s, "/opt/q/TarnwellQuillon", {"TarnwellQuillon", "debug"});
    EXPECT_TRUE(s.debug);
    // Debug was true from the previous call, so each call must reset the flag rather than keep it.
    InitRunSettingsFromCommandLine(s, "/opt/q/TarnwellQuillon", {"TarnwellQuillon"});
    EXPECT_FALSE(s.debug);
}

TEST_F(ProgramFolder, DebugLogAppendsOnlyInDebugMode)
{
    RunSettings& app = AppSettings();
    const RunSettings saved = app;
    app.programFolder = settings.programFolder;
    app.debug = false;
    Log("not written");
    EXPECT_FALSE(QFile::exists(dir.filePath(kDebugLogName)));
    app.debug = true;
    Log("first");
    Log("second");
    // Each message is appended as its own line ending in "\n".
    EXPECT_EQ(readAll(dir.filePath(kDebugLogName)), "first\nsecond\n");
    app.programFolder = dir.filePath("no/such/folder/");
    // A log folder that cannot be written throws instead of dropping the message silently.
    EXPECT_THROW(Log("lost"), std::runtime_error);
    app.programFolder = saved.programFolder;
    app.debug = saved.debug;
}

TEST(ColumnFilter, ShowsNamedColumnsUnderTheirCaptions)
{
    // Builds the name-to-index table that ColumnIndex looks up.
    BuildColumnIndexTable();
    Grid current(kScanGridColumns, 3), previous(kScanGridColumns, 3), comparison(kComparisonGridColumns, 3);
    current.setCaptions(ScanGridDesignCaptions(false));
    // Each entry renames a column to the text after "=". "Location=" has an empty caption and ends
    // up hidden, and the unknown name is ignored. The caption applies to the same column in the
    // previous grid and to its "idxdif" counterpart in the comparison grid.
    ApplyColumnFilter({"DeviceTotal=Pages", "Location=", "NoSuchColumn=X", "Model=Type"}, current, previous,
                      comparison);
    const int total = ColumnIndex("idxDeviceTotal");
    EXPECT_FALSE(current.isColumnHidden(total));
    EXPECT_EQ(current.caption(total), "Pages");
    EXPECT_EQ(previous.caption(total), "Pages");
    EXPECT_FALSE(comparison.isColumnHidden(ColumnIndex("idxdifDeviceTotal")));
    EXPECT_EQ(comparison.caption(ColumnIndex("idxdifDeviceTotal")), "Pages");
    EXPECT_TRUE(current.isColumnHidden(ColumnIndex("idxLocation")));
    EXPECT_FALSE(current.isColumnHidden(ColumnIndex("idxModel")));
    // The first three columns stay visible even though the filter does not list them.
    for (int col = 0; col < 3; ++col)
        EXPECT_FALSE(current.isColumnHidden(col));
    // Unlisted columns are hidden and keep their design caption.
    EXPECT_TRUE(current.isColumnHidden(ColumnIndex("idxTotalCopy")));
    EXPECT_EQ(current.caption(ColumnIndex("idxIP")), "IP Address");

    Grid untouched(kScanGridColumns, 3);
    // An empty filter hides nothing.
    ApplyColumnFilter({}, untouched, previous, comparison);
    EXPECT_FALSE(untouched.isColumnHidden(40));
}

TEST_F(ProgramFolder, ClientFoldersAndSaveFolder)
{
    EXPECT_TRUE(ClientFolderNames(settings.programFolder).isEmpty());
    // Listing client folders creates the "scans" folder even when it finds none.
    EXPECT_TRUE(QDir(dir.filePath("scans")).exists());
    QDir().mkpath(dir.filePath("scans/Beta"));
    QDir().mkpath(dir.filePath("scans/Acme"));
    QDir().mkpath(dir.filePath("scans/.hidden"));
    // Names come back sorted, and names starting with a dot are left out.
    EXPECT_EQ(ClientFolderNames(settings.programFolder), (QStringList{"Acme", "Beta"}));

    writeFile(dir.filePath("scans/Acme/IPRange.ips"), "10.0.0.1 - 10.0.0.9\r\n");
    // Confirming a client returns its IPRange.ips path when one exists. Otherwise it returns an
    // empty string and creates the folder.
    EXPECT_EQ(ConfirmClient(settings, "Acme"), dir.filePath("scans/Acme/IPRange.ips"));
    EXPECT_EQ(ConfirmClient(settings, "New"), QString());
    EXPECT_TRUE(QDir(dir.filePath("scans/New")).exists());
    ChooseScanSaveFolder(settings);
    EXPECT_EQ(settings.scanSaveFolder, dir.filePath("scans/New"));

    // An empty name would make the scans folder itself the client folder: it
    // leaves no client, as Cancel does.
    ConfirmClient(settings, "");
    EXPECT_TRUE(settings.clientName.isEmpty());
    EXPECT_TRUE(settings.clientFolder.isEmpty());

    // Cancel: no client, saves go to the program folder.
    settings.clientName.clear();
    settings.clientFolder.clear();
    ChooseScanSaveFolder(settings);
    EXPECT_EQ(settings.scanSaveFolder, settings.programFolder);
}

TEST_F(ProgramFolder, SettingsCommands)
{
    settings.defaultTimeOut = 600;
    settings.settingsChanged = false;
    // Non-numeric text sets 300, not the 600 start-up default, and does not mark the settings
    // changed.
    ApplyTimeoutText(settings, "letters");
    EXPECT_EQ(settings.defaultTimeOut, 300);
    EXPECT_FALSE(settings.settingsChanged);
    ApplyTimeoutText(settings, "1500");
    EXPECT_EQ(settings.defaultTimeOut, 1500);
    EXPECT_TRUE(settings.settingsChanged);
    ApplyTimeoutText(settings, "-5");
    // A negative number is taken as it stands.
    EXPECT_EQ(settings.defaultTimeOut, -5);

    settings.settingsChanged = false;
    ApplyCommunityText(settings, "");
    EXPECT_EQ(settings.community, "");
    EXPECT_TRUE(settings.settingsChanged);

    settings.preparedFor = "From settings";
    settings.preparedForSet = true;
    // A PreparedFor value from the settings file wins over the client name. Only when
    // preparedForSet is false does the client name fill it.
    ApplyClientName(settings, "Acme");
    EXPECT_EQ(settings.preparedFor, "From settings");
    EXPECT_EQ(settings.scanSaveFolder, dir.filePath("scans/Acme"));
    settings.preparedForSet = false;
    ApplyClientName(settings, "Beta");
    EXPECT_EQ(settings.preparedFor, "Beta");

    // An empty location keeps the client folder.
    ApplySaveLocation(settings, "");
    EXPECT_EQ(settings.scanSaveFolder, dir.filePath("scans/Beta"));
    ApplySaveLocation(settings, "/tmp");
    EXPECT_EQ(settings.scanSaveFolder, "/tmp");
}

TEST_F(ProgramFolder, WriteBackChangesOnlyTheTwoKeys)
{
    const QString ini = dir.filePath("TarnwellQuillon.INI");
    const QByteArray before = "; heading comment\r\n[Settings]\r\nLogo=logo.png\r\n  community = old \r\n"
                              "; keep me\r\nLanguage=2\r\n\r\n[ShowOnlyListedScanColumns]\r\nDeviceTotal=Pages\r\n";
    writeFile(ini, before);
    settings.community = "secret";
    settings.defaultTimeOut = 1500;
    QString error;
    ASSERT_TRUE(WriteBackSnmpSettings(settings, ini, &error)) << error.toStdString();
    // The existing key, matched case-insensitively despite its spaces, is rewritten as
    // "community=secret" in its own case. The missing DefaultTimeOut is added at the end of the
    // section, before the blank line. Comments, the other section and CRLF line ends are kept.
    EXPECT_EQ(readAll(ini), "; heading comment\r\n[Settings]\r\nLogo=logo.png\r\ncommunity=secret\r\n"
                            "; keep me\r\nLanguage=2\r\nDefaultTimeOut=1500\r\n\r\n"
                            "[ShowOnlyListedScanColumns]\r\nDeviceTotal=Pages\r\n");
    // Read back through the same reader the start-up uses.
    RunSettings back;
    ReadSettingsFile(back, ini);
    EXPECT_EQ(back.community, "secret");
    EXPECT_EQ(back.defaultTimeOut, 1500);
    EXPECT_EQ(back.languageColumn, 2);

    // A file without the section gets it; a folder that cannot be written fails cleanly.
    const QString fresh = dir.filePath("fresh.INI");
    ASSERT_TRUE(WriteBackSnmpSettings(settings, fresh, &error));
    // A file that does not exist is created with the section and both keys.
    EXPECT_EQ(readAll(fresh), "[Settings]\r\nCommunity=secret\r\nDefaultTimeOut=1500\r\n");
    EXPECT_FALSE(WriteBackSnmpSettings(settings, dir.filePath("no/such/dir/x.INI"), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(IniFileReader, SectionsAndKeysIgnoreCaseAndIntegersFallBack)
{
    IniFile ini;
    // Section and key names ignore case, values are trimmed, and "$10" is read as hexadecimal 16.
    // "12x" and missing keys give the default.
    ini.setText("[settings]\nDefaultTimeOut = 750 \nHex=$10\nBad=12x\n[Other]\nDefaultTimeOut=1\n");
    EXPECT_EQ(ini.readInteger("Settings", "defaulttimeout", 600), 750);
    EXPECT_EQ(ini.readInteger("Settings", "Hex", 0), 16);
    EXPECT_EQ(ini.readInteger("Settings", "Bad", 600), 600);
    EXPECT_EQ(ini.readInteger("Settings", "Missing", 7), 7);
    EXPECT_EQ(ini.readInteger("Other", "DefaultTimeOut", 0), 1);
    // LF files stay LF.
    ini.setValue("Other", "New", "v");
    EXPECT_EQ(ini.text(), "[settings]\nDefaultTimeOut = 750 \nHex=$10\nBad=12x\n[Other]\nDefaultTimeOut=1\nNew=v\n");
}

} // namespace
