/*
 * Tests the checks on client names and what the client-choosing steps do with a name, whether it
 * passes, is refused, or names a client folder that already exists. The steps are ConfirmClient,
 * which sets clientName and clientFolder, and ApplyClientName, which also sets scanSaveFolder and
 * preparedFor. Refusal and problem texts depend on AppSettings().languageColumn, so the fixture
 * resets the language table and the global settings around every test. Folder tests run inside a
 * QTemporaryDir and compare the folder tree before and after with foldersUnder, which proves that
 * no folder was made. The length tests derive the byte limit from the longest file name built from
 * a client name.
 */
#include "ClientName.h"
#include "Language.h"
#include "RunSettings.h"
#include "SaveFileTypes.h"
#include "ScanSaves.h"
#include "SettingsCommands.h"
#include "StartupSettings.h"
#include "TextFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

namespace {

// One name and the fault CheckClientName must give for it.
struct NameCase {
    QString name;
    ClientNameFault fault;
};

// Names a client folder and its files can and cannot take.
const std::vector<NameCase>& nameCases()
{
    // Built once and shared by the check test and the folder test. Control characters include DEL
    // (0x7f) and the C1 character 0x85. A blank-only name counts as Empty, while inner dots, a
    // leading blank and non-ASCII letters are taken.
    static const std::vector<NameCase> cases = {
        {"Meier/Schulz GmbH", ClientNameFault::ForbiddenCharacter},
        {"../../Elsewhere", ClientNameFault::ForbiddenCharacter},
        {"A\\S", ClientNameFault::ForbiddenCharacter},
        {"C:", ClientNameFault::ForbiddenCharacter},
        {"Star*", ClientNameFault::ForbiddenCharacter},
        {"Who?", ClientNameFault::ForbiddenCharacter},
        {"\"Quoted\"", ClientNameFault::ForbiddenCharacter},
        {"<Tag>", ClientNameFault::ForbiddenCharacter},
        {"Pipe|Co", ClientNameFault::ForbiddenCharacter},
        {"Tab\there", ClientNameFault::ForbiddenCharacter},
        {"Two\nlines", ClientNameFault::ForbiddenCharacter},
        {QString("Del") + QChar(0x7f), ClientNameFault::ForbiddenCharacter},
        {QString("Next") + QChar(0x85) + "line", ClientNameFault::ForbiddenCharacter},
        {"", ClientNameFault::Empty},
        {"   ", ClientNameFault::Empty},
        {".", ClientNameFault::LeadingDot},
        {"..", ClientNameFault::LeadingDot},
        {".hidden", ClientNameFault::LeadingDot},
        {"Acme", ClientNameFault::None},
        {"Meier & Schulz GmbH", ClientNameFault::None},
        {"A.S", ClientNameFault::None},
        {"Dots...", ClientNameFault::None},
        {" Leading blank", ClientNameFault::None},
        {"O'Brien (Oslo) #2", ClientNameFault::None},
        {QString::fromUtf8("Müller Café Zürich"), ClientNameFault::None},
        {QString::fromUtf8("株式会社"), ClientNameFault::None},
    };
    return cases;
}

// Every folder under `root`, relative to it, sorted and joined.
std::string foldersUnder(const QString& root)
{
    QStringList found;
    // Hidden folders are included so that a folder made with a leading dot would show up in the
    // listing.
    QDirIterator it(root, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(root).relativeFilePath(it.next());
    // Sorting makes the text independent of directory iteration order, so two listings compare
    // equal exactly when the same folders exist.
    found.sort();
    return found.join(" | ").toStdString();
}

class ClientNames : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Refusal texts come from the language table and AppSettings, so each test starts from the
        // defaults.
        ResetLanguageTableForTests();
        AppSettings() = RunSettings{};
    }
    // Restores the defaults so a language column set here does not carry into later tests.
    void TearDown() override { AppSettings() = RunSettings{}; }
};

TEST_F(ClientNames, RefusesWhatCannotNameAFolderOnEverySystem)
{
    for (const NameCase& c : nameCases()) {
        SCOPED_TRACE(c.name.toStdString());
        // The refusal text must be empty exactly when the name has no fault.
        EXPECT_EQ(CheckClientName(c.name), c.fault);
        EXPECT_EQ(ClientNameRefusal(c.name).isEmpty(), c.fault == ClientNameFault::None);
    }
}

TEST_F(ClientNames, TheRefusalIsInTheProgramsLanguageAndNamesTheCharacters)
{
    // Column 1 yields the English texts and column 3 the German ones. A single blank gets the
    // empty-name text.
    AppSettings().languageColumn = 1;
    EXPECT_EQ(ClientNameRefusal("Meier/Schulz GmbH"),
              "A client name cannot hold control characters or any of these characters:\n"
              "/ \\ : * ? \" < > |");
    EXPECT_EQ(ClientNameRefusal(".."), "A client name cannot begin with a dot.");
    EXPECT_EQ(ClientNameRefusal(" "), "A client name cannot be empty.");
    AppSettings().languageColumn = 3;
    EXPECT_EQ(ClientNameRefusal("Meier/Schulz GmbH"),
              "Ein Kundenname darf weder Steuerzeichen noch eines dieser Zeichen enthalten:\n"
              "/ \\ : * ? \" < > |");
    EXPECT_EQ(ClientNameRefusal(".."), "Ein Kundenname darf nicht mit einem Punkt beginnen.");
    EXPECT_EQ(ClientNameRefusal(""), "Ein Kundenname darf nicht leer sein.");
}

// Should a refused name reach them, the start-up and Enter Client's Name make
// no folder for it, inside the scans folder or beside it, and keep what was set.
TEST_F(ClientNames, ARefusedNameMakesNoFolderAndChangesNoClient)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    RunSettings settings;
    settings.programFolder = dir.path() + "/program/";
    // The scans folder exists beforehand, so a refused name that climbs out of it, such as
    // "../../Elsewhere", would have a real place to create a folder.
    ASSERT_TRUE(QDir().mkpath(settings.programFolder + "scans"));
    const std::string before = foldersUnder(dir.path());

    for (const NameCase& c : nameCases()) {
        if (c.fault == ClientNameFault::None)
            continue;
        SCOPED_TRACE(c.name.toStdString());
        settings.clientName = "Acme";
        settings.clientFolder = "kept";
        // A refused name leaves ConfirmClient with no client, clearing both fields.
        ConfirmClient(settings, c.name);
        EXPECT_EQ(settings.clientName.toStdString(), "");  // as after Cancel
        EXPECT_EQ(settings.clientFolder.toStdString(), "");

        settings.clientName = "Acme";
        settings.clientFolder = settings.scanSaveFolder = "kept";
        settings.preparedFor = "Acme";
        // ApplyClientName leaves all four settings as they were when the name is refused.
        ApplyClientName(settings, c.name);
        EXPECT_EQ(settings.clientName.toStdString(), "Acme");
        EXPECT_EQ(settings.clientFolder.toStdString(), "kept");
        EXPECT_EQ(settings.scanSaveFolder.toStdString(), "kept");
        EXPECT_EQ(settings.preparedFor.toStdString(), "Acme");
        EXPECT_EQ(foldersUnder(dir.path()), before);
    }

    // A name that is taken gets its folder, as before.
    ApplyClientName(settings, "Meier & Schulz GmbH");
    EXPECT_EQ(settings.scanSaveFolder, settings.programFolder + "scans/Meier & Schulz GmbH");
    EXPECT_TRUE(QDir(settings.scanSaveFolder).exists());
}

// Folders made by hand or by an earlier version whose names the rule refuses
// are still clients: the list offers them and they are taken. Only the
// entries themselves are: a name that merely leads to one, or out of the
// scans folder, is a new name and meets the rule.
TEST_F(ClientNames, AClientFolderThatIsThereIsTakenWhateverItsNameAndNoPathLeadsOut)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    RunSettings settings;
    settings.programFolder = dir.path() + "/program/";
    const QString scans = settings.programFolder + "scans/";
    // These names are refused as new names, yet the folders are made here to stand for folders
    // made by hand. "Outside: Co" sits beside the program folder, outside scans.
    for (const char* name : {"ACME: Berlin", "Who?", "Pipe|Co", "Star*"})
        ASSERT_TRUE(QDir().mkpath(scans + name));
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/Outside: Co"));
    {
        QFile ranges(scans + "ACME: Berlin/IPRange.ips");
        ASSERT_TRUE(ranges.open(QIODevice::WriteOnly));
        ranges.write("10.0.0.1 - 10.0.0.9\r\n");
    }
    // Only entries directly under scans are listed, in sorted order, so "Outside: Co" is absent.
    const QStringList listed = ClientFolderNames(settings.programFolder);
    EXPECT_EQ(listed, (QStringList{"ACME: Berlin", "Pipe|Co", "Star*", "Who?"}));
    const std::string before = foldersUnder(dir.path());

    for (const QString& name : listed) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(IsClientFolderName(settings.programFolder, name));
        // ConfirmClient returns the path of the client's IPRange.ips, which is checked only for
        // the folder that has one.
        const QString range = ConfirmClient(settings, name);
        EXPECT_EQ(settings.clientName.toStdString(), name.toStdString());
        EXPECT_EQ(settings.clientFolder.toStdString(), (scans + name).toStdString());
        if (name == "ACME: Berlin")
            EXPECT_EQ(range.toStdString(), (scans + "ACME: Berlin/IPRange.ips").toStdString());
        settings.clientName = "Acme";
        settings.preparedFor = "Acme";
        ApplyClientName(settings, name);
        EXPECT_EQ(settings.clientName.toStdString(), name.toStdString());
        EXPECT_EQ(settings.preparedFor.toStdString(), name.toStdString());
        EXPECT_EQ(settings.scanSaveFolder.toStdString(), (scans + name).toStdString());
    }

    // These names reach a listed folder only through a path (a trailing slash, ".", "..") or
    // differ from it in case or by a leading blank. They are therefore not entries, and each is
    // handled like any refused name.
    for (const QString& name : {QString("ACME: Hamburg"), QString("ACME: Berlin/"), QString("ACME: Berlin/."),
                                QString("./ACME: Berlin"), QString("../scans/ACME: Berlin"),
                                QString("ACME: Berlin/../Who?"), QString("../../Outside: Co"), QString("acme: berlin"),
                                QString(" ACME: Berlin"), QString("..")}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(IsClientFolderName(settings.programFolder, name));
        ConfirmClient(settings, name);
        EXPECT_EQ(settings.clientName.toStdString(), "");
        EXPECT_EQ(settings.clientFolder.toStdString(), "");
        settings.clientName = settings.clientFolder = settings.scanSaveFolder = "kept";
        ApplyClientName(settings, name);
        EXPECT_EQ(settings.clientName.toStdString(), "kept");
        EXPECT_EQ(settings.scanSaveFolder.toStdString(), "kept");
    }
    EXPECT_EQ(foldersUnder(dir.path()), before);
}

// A new name is refused when the longest file made from it, while it is
// written, would pass the file name limit; measured in UTF-8 bytes.
TEST_F(ClientNames, ANameTooLongForTheFilesMadeFromItIsRefused)
{
    // The longest file is "<name>_yyyyMMdd_HHmmss_Printer_usage.csv" while it carries the
    // temporary ".XXXXXX" suffix. That gives 255 - 16 - 18 - 7 = 214 bytes for the name.
    const int most = ClientNameMaxBytes();
    // "<name>_yyyyMMdd_HHmmss_Printer_usage.csv" and its temporary ".XXXXXX".
    EXPECT_EQ(most, 255 - 16 - 18 - 7);
    const QString han = QString::fromUtf8("名");     // three bytes
    const QString umlaut = QString::fromUtf8("ü");   // two bytes
    const struct {
        QString name;
        ClientNameFault fault;
    } cases[] = {
        {QString(300, 'A'), ClientNameFault::TooLong},
        {han.repeated(86), ClientNameFault::TooLong},  // 258 bytes, 86 characters
        {QString(most, 'A'), ClientNameFault::None},
        {QString(most + 1, 'A'), ClientNameFault::TooLong},
        {han.repeated(most / 3), ClientNameFault::None},
        {han.repeated(most / 3 + 1), ClientNameFault::TooLong},
        {umlaut.repeated(most / 2), ClientNameFault::None},
        {QString(most - 1, 'A') + umlaut, ClientNameFault::TooLong},
        {QString::fromUtf8("😀").repeated(most / 4 + 1), ClientNameFault::TooLong},
    };
    for (const auto& c : cases) {
        // The trace shows the name's size in UTF-8 bytes, the measure the limit uses.
        SCOPED_TRACE(QFile::encodeName(c.name).size());
        EXPECT_EQ(CheckClientName(c.name), c.fault);
    }
    AppSettings().languageColumn = 1;
    // The text gives the name's byte count (258 for 86 three-byte characters) and the limit.
    EXPECT_EQ(ClientNameRefusal(han.repeated(86)).toStdString(),
              QString("A client name cannot be this long: the names of the client's files would be longer than a "
                      "file system allows. This name takes 258 bytes and at most %1 fit (a letter outside A-Z "
                      "takes two to four bytes).")
                  .arg(most)
                  .toStdString());

    // The longest name taken makes its folder and saves every file made from
    // it, through the temporary file; one byte more cannot save them all.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    RunSettings settings;
    settings.programFolder = dir.path() + "/";
    const QDateTime when(QDate(2026, 12, 31), QTime(23, 59, 58));
    // 71 three-byte characters plus 214 % 3 = 1 'A' is exactly 214 bytes.
    const QString longest = han.repeated(most / 3) + QString(most % 3, 'A');
    ASSERT_EQ(QFile::encodeName(longest).size(), most);
    ConfirmClient(settings, longest);
    ASSERT_TRUE(QDir(settings.clientFolder).exists());
    // Each suffix is saved through WriteFileAtomically at a fixed time, so the temporary name must
    // fit as well.
    for (const QString* suffix : {&kScanFileSuffix, &kComparisonFileSuffix, &kPrinterListFileSuffix, &kUsageFileSuffix,
                                  &kPrinterListSaveSuffix, &kUsageSaveSuffix}) {
        SCOPED_TRACE(suffix->toStdString());
        const FileResult saved = WriteFileAtomically(SavedFilePath(settings.clientFolder, longest, when, *suffix), "x");
        EXPECT_TRUE(saved.ok) << saved.error.toStdString();
    }
    const FileResult tooLong =
        WriteFileAtomically(SavedFilePath(settings.clientFolder, longest + "A", when, kUsageFileSuffix), "x");
    EXPECT_FALSE(tooLong.ok);
}

// Where the client's folder cannot be made, the client is still taken, as
// before, and the caller is told which folder and why.
TEST_F(ClientNames, AClientFolderThatCannotBeMadeIsToldWithItsReason)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    RunSettings settings;
    settings.programFolder = dir.path() + "/";
    {
        // A plain file named "scans" makes creating scans/Acme fail.
        QFile notAFolder(dir.filePath("scans"));  // a file where the scans folder belongs
        ASSERT_TRUE(notAFolder.open(QIODevice::WriteOnly));
    }
    AppSettings().languageColumn = 3;
    const QString folder = dir.filePath("scans/Acme");
    const QString expected = QString::fromUtf8("Dieser Kundenordner konnte nicht angelegt werden; darin können keine "
                                               "Scan-Ergebnisse gespeichert werden:\n") + folder + "\n";
    QString problem;
    // The client is still taken, and problem starts with the German text and the folder path. The
    // reason follows after that, which the size comparison checks.
    ConfirmClient(settings, "Acme", &problem);
    EXPECT_EQ(settings.clientName, "Acme");
    EXPECT_EQ(settings.clientFolder, folder);
    EXPECT_TRUE(problem.startsWith(expected)) << problem.toStdString();
    EXPECT_GT(problem.size(), expected.size()) << "the reason is given";

    problem.clear();
    ApplyClientName(settings, "Acme", &problem);
    EXPECT_EQ(settings.scanSaveFolder, folder);
    EXPECT_TRUE(problem.startsWith(expected)) << problem.toStdString();

    // A folder that is made, or is there already, is no problem.
    settings.programFolder = dir.path() + "/program/";
    for (int i = 0; i < 2; ++i) {
        problem = "stale";
        ConfirmClient(settings, "Acme", &problem);
        EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
        EXPECT_TRUE(QDir(settings.clientFolder).exists());
    }
}

// A listed folder whose name the files made from it cannot hold (made by
// hand, 240 bytes) is taken as every listed folder is, and the caller is told
// that its saves would fail, in the program's language, naming the folder. A
// listed name that fits tells nothing.
TEST_F(ClientNames, AListedFolderTooLongForItsFilesIsTakenAndTold)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    RunSettings settings;
    settings.programFolder = dir.path() + "/";
    const int most = ClientNameMaxBytes();
    // "Müller " is 8 UTF-8 bytes (ü takes two), plus 232 A's, for 240 bytes, which is over the
    // 214-byte limit.
    const QString tooLong = QString::fromUtf8("Müller ") + QString(232, 'A');
    const QString longest = QString(most, 'B');
    ASSERT_EQ(QFile::encodeName(tooLong).size(), 240);
    for (const QString& name : {tooLong, longest})
        ASSERT_TRUE(QDir().mkpath(dir.filePath("scans/" + name)));
    const struct {
        int language;
        QString text;
    } languages[] = {
        {1, "The name of this client folder is too long for the client's files: their names would be longer than a "
            "file system allows and scan results cannot be saved in the folder. Its name takes 240 bytes and at most "
            "%1 fit (a letter outside A-Z takes two to four bytes). The client is taken; to save scans rename the "
            "folder or choose another client:"},
        {3, QString::fromUtf8("Der Name dieses Kundenordners ist zu lang für die Dateien des Kunden: Ihre Namen würden "
                              "die von einem Dateisystem erlaubte Länge überschreiten; in dem Ordner können keine "
                              "Scan-Ergebnisse gespeichert werden. Sein Name belegt 240 Byte; höchstens %1 passen (ein "
                              "Buchstabe außerhalb von A-Z belegt zwei bis vier Byte). Der Kunde wurde übernommen. "
                              "Zum Speichern von Scans benennen Sie den Ordner um oder wählen Sie einen anderen "
                              "Kunden:")},
    };
    for (const auto& l : languages) {
        SCOPED_TRACE(l.language);
        AppSettings().languageColumn = l.language;
        // The expected text is the language's message with the limit filled in, a line break and
        // the folder path.
        const QString expected = l.text.arg(most) + "\n" + dir.filePath("scans/" + tooLong);
        QString problem;
        ConfirmClient(settings, tooLong, &problem);
        EXPECT_EQ(settings.clientName, tooLong);
        EXPECT_EQ(problem.toStdString(), expected.toStdString());
        problem.clear();
        // Clearing the name shows that ApplyClientName itself sets it for a listed folder.
        settings.clientName.clear();
        ApplyClientName(settings, tooLong, &problem);
        EXPECT_EQ(settings.clientName, tooLong);
        EXPECT_EQ(settings.scanSaveFolder, dir.filePath("scans/" + tooLong));
        EXPECT_EQ(problem.toStdString(), expected.toStdString());
    }
    QString problem = "stale";
    // A listed name of exactly the limit is taken without any problem text.
    ConfirmClient(settings, longest, &problem);
    EXPECT_EQ(settings.clientName, longest);
    EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
    problem = "stale";
    ApplyClientName(settings, longest, &problem);
    EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
}

} // namespace
