#include "ClientName.h"
#include "Language.h"
#include "RunSettings.h"
#include "SettingsCommands.h"
#include "StartupSettings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>

namespace {

struct NameCase {
    QString name;
    ClientNameFault fault;
};

// Names a client folder and its files can and cannot take.
const std::vector<NameCase>& nameCases()
{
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
    QDirIterator it(root, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(root).relativeFilePath(it.next());
    found.sort();
    return found.join(" | ").toStdString();
}

class ClientNames : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetLanguageTableForTests();
        AppSettings() = RunSettings{};
    }
    void TearDown() override { AppSettings() = RunSettings{}; }
};

TEST_F(ClientNames, RefusesWhatCannotNameAFolderOnEverySystem)
{
    for (const NameCase& c : nameCases()) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(CheckClientName(c.name), c.fault);
        EXPECT_EQ(ClientNameRefusal(c.name).isEmpty(), c.fault == ClientNameFault::None);
    }
}

TEST_F(ClientNames, TheRefusalIsInTheProgramsLanguageAndNamesTheCharacters)
{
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
    ASSERT_TRUE(QDir().mkpath(settings.programFolder + "scans"));
    const std::string before = foldersUnder(dir.path());

    for (const NameCase& c : nameCases()) {
        if (c.fault == ClientNameFault::None)
            continue;
        SCOPED_TRACE(c.name.toStdString());
        settings.clientName = "Acme";
        settings.clientFolder = "kept";
        ConfirmClient(settings, c.name);
        EXPECT_EQ(settings.clientName.toStdString(), "");  // as after Cancel
        EXPECT_EQ(settings.clientFolder.toStdString(), "");

        settings.clientName = "Acme";
        settings.clientFolder = settings.scanSaveFolder = "kept";
        settings.preparedFor = "Acme";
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

} // namespace
