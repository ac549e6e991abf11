// The printer search on hosts against a real Samba host on 127.0.0.1: the
// administrative share, the remote registry, and the rules for which
// printers count.
#include "NetRunLog.h"
#include "SambaHost.h"

#include "net/HostCredentials.h"
#include "net/HostReachability.h"
#include "net/LocalPrinterSearch.h"
#include "net/RegistryListing.h"
#include "net/RemoteRegistry.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <atomic>
#include <ostream>
#include <chrono>
#include <thread>
#include <unistd.h>

// Failures show texts as text.
void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

// Failures show a listed value as its name and text.
void PrintTo(const ListedValue& value, std::ostream* out)
{
    *out << value.name.toStdString() << '=' << (value.text ? '"' + value.text->toStdString() + '"' : "(no string)");
}

namespace {

// The printers key with a trailing backslash, so appending a printer's name gives that printer's
// own key.
const QString kPrinterKey = kPrintersKey + QStringLiteral("\\");

// A Port value that, printed line by line, reads as a Port and a Share Name.
const QString kForgingPort = QStringLiteral("USB001\"\n\nValuename  = Share Name\nType       = REG_SZ\nValue      = \"Forged");

// The `net` processes this test program has started and not yet reaped.
int netChildren()
{
    int count = 0;
    // Reads the stat file of each /proc directory; entries that cannot be opened are passed over.
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (comm) state ppid ..."
        const QByteArray line = stat.readAll();
        // The command name is in parentheses and may contain spaces or parentheses of its own, so
        // fields are counted from after the last ')': at close + 2 the state begins, which makes
        // fields[1] the parent's pid.
        const qsizetype close = line.lastIndexOf(')');
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        // Counts only processes named net whose parent is this test program, so net processes
        // started by anything else are left out.
        if (line.contains("(net)") && fields.size() > 1 && fields[1].toInt() == getpid())
            ++count;
    }
    return count;
}

class LocalPrinterSearch : public ::testing::Test {
protected:
    // One host serves the whole suite, with five printers; the values set below give each printer
    // a case for the rules on which printers count.
    static void SetUpTestSuite()
    {
        host = new SambaHost({QStringLiteral("OfficeJet"), QStringLiteral("Nameless"), QStringLiteral("Remote"),
                              QStringLiteral("PDF Writer"), QStringLiteral("Laser")});
        ASSERT_TRUE(host->running()) << host->error().toStdString();
        // An ASSERT inside the lambda returns only from the lambda, so a failed set records a
        // failure and setup carries on with the next value.
        const auto set = [](const char* printer, const char* name, const QString& value) {
            ASSERT_TRUE(host->setValue(kPrinterKey + QLatin1String(printer), QLatin1String(name), value))
                << host->error().toStdString();
        };
        // The computer name that every row reports is read from this value.
        const QString computerNameKey = QStringLiteral("SYSTEM\\CurrentControlSet\\Control\\ComputerName\\ComputerName");
        ASSERT_TRUE(host->createKey(computerNameKey)) << host->error().toStdString();
        ASSERT_TRUE(host->setValue(computerNameKey,
                                   QStringLiteral("ComputerName"), QStringLiteral("PC-ACCOUNTS")));
        set("OfficeJet", "Description", QStringLiteral("Front desk, réception"));
        set("OfficeJet", "Printer Driver", QStringLiteral("HP Universal Printing PCL 6"));
        set("OfficeJet", "Port", QStringLiteral("IP_192.0.2.10"));
        set("Nameless", "Name", QString());
        set("Remote", "Port", QStringLiteral("\\\\SERVER\\queue"));
        set("PDF Writer", "Port", QStringLiteral("Adobe pdf Port"));
        set("Laser", "Port", kForgingPort);
    }
    static void TearDownTestSuite()
    {
        delete host;
        host = nullptr;
    }

    static HostCredentials admin() { return {QString::fromLatin1(SambaHost::kUser), QString::fromLatin1(SambaHost::kPassword)}; }

    // Shared by every test of the suite; the tests that stop or hold its registry start or release
    // it again before their assertions.
    static SambaHost* host;
};
SambaHost* LocalPrinterSearch::host = nullptr;

TEST_F(LocalPrinterSearch, ListsTheHostsOwnPrintersWithTheirValues)
{
    // Searches the host on loopback with the administrator account set up for it.
    const LocalPrinterSearchResult result = GetLocalPrinters(QString::fromLatin1(SambaHost::kAddress), admin());
    EXPECT_FALSE(result.accountRefused);
    // Printers passed over by the rules were read: none is named as unreadable.
    EXPECT_EQ(result.unreadablePrinterKeys, QStringList());
    const std::vector<LocalPrinterRow>& rows = result.rows;
    // Nameless, Remote (a queue on another computer) and PDF Writer are left out.
    ASSERT_EQ(rows.size(), 2u);
    const LocalPrinterRow* office = nullptr;
    const LocalPrinterRow* laser = nullptr;
    // Any row not named OfficeJet is taken as Laser's; the name check that follows confirms it.
    for (const LocalPrinterRow& row : rows)
        (row.printerName == QStringLiteral("OfficeJet") ? office : laser) = &row;
    ASSERT_TRUE(office && laser);
    EXPECT_EQ(laser->printerName, QStringLiteral("Laser"));
    // No Share Name value is set for either printer, and each row's share name is expected to
    // equal its printer name.
    EXPECT_EQ(office->address, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(office->computerName, QStringLiteral("PC-ACCOUNTS"));
    EXPECT_EQ(office->description, QStringLiteral("Front desk, réception"));
    EXPECT_EQ(office->driver, QStringLiteral("HP Universal Printing PCL 6"));
    EXPECT_EQ(office->port, QStringLiteral("IP_192.0.2.10"));
    EXPECT_EQ(office->shareName, QStringLiteral("OfficeJet"));
    // A value is one value whatever it holds: the port's line breaks forge no share name.
    EXPECT_EQ(laser->port.toStdString(), kForgingPort.toStdString());
    EXPECT_EQ(laser->shareName.toStdString(), "Laser");
}

TEST_F(LocalPrinterSearch, EachPrinterKeyIsReadWithOneListingUnlessItIsNotPlain)
{
    // NetRunLog records each run of net while it exists; ready tells whether the recording could
    // be set up.
    const NetRunLog log;
    ASSERT_TRUE(log.ready());
    EXPECT_EQ(GetLocalPrinters(QString::fromLatin1(SambaHost::kAddress), admin()).rows.size(), 2u);
    // The printers key and each of its five printers: one listing each.
    EXPECT_EQ(log.runs(QStringLiteral("enumerate")), 6);
    // The computer name, then Laser's five values one by one: its port's
    // lines read as a second share name, so its listing is not taken.
    EXPECT_EQ(log.runs(QStringLiteral("getvalue")), 6);
    // Laser's five single reads are the getvalue runs whose arguments hold its key followed by a
    // blank.
    EXPECT_EQ(log.runs(QStringLiteral("getvalue"), QStringLiteral("\\Printers\\Laser ")), 5);
    // Twelve runs in all: six listings and six single-value reads, with no other kind of run.
    EXPECT_EQ(log.runs(), 12);
    // The password goes to `net` in its environment only.
    EXPECT_EQ(log.runs(QString(), QString::fromLatin1(SambaHost::kPassword)), 0);
}

TEST_F(LocalPrinterSearch, AccountWithADomainIsAccepted)
{
    // The part before the backslash is the domain and the part after it the account name.
    const HostCredentials withDomain{QStringLiteral("WORKGROUP\\root"), QString::fromLatin1(SambaHost::kPassword)};
    EXPECT_EQ(withDomain.domain(), QStringLiteral("WORKGROUP"));
    EXPECT_EQ(withDomain.accountName(), QStringLiteral("root"));
    EXPECT_EQ(GetLocalPrinters(QString::fromLatin1(SambaHost::kAddress), withDomain).rows.size(), 2u);
}

TEST_F(LocalPrinterSearch, TypedAccountNamesLogOnAsTheAccount)
{
    // An empty domain is no domain, and blanks around the parts are typing slips.
    for (const char* user : {"\\root", " root ", " WORKGROUP \\ root\t", " \\root"}) {
        SCOPED_TRACE(user);
        const LocalPrinterSearchResult result =
            GetLocalPrinters(QString::fromLatin1(SambaHost::kAddress),
                             {QString::fromLatin1(user), QString::fromLatin1(SambaHost::kPassword)});
        EXPECT_FALSE(result.accountRefused);
        EXPECT_FALSE(result.registryUnreadable);
        EXPECT_EQ(result.rows.size(), 2u);
    }
}

TEST_F(LocalPrinterSearch, AHostWhoseRegistryCannotBeReadIsToldApart)
{
    const QString address = QString::fromLatin1(SambaHost::kAddress);
    // Only the registry service stops, so the share and the logon still answer. Both searches
    // finish and the registry is started again before any expectation, so a failure cannot leave
    // the host without it.
    ASSERT_TRUE(host->stopRegistry()) << host->error().toStdString();
    const LocalPrinterSearchResult unreadable = GetLocalPrinters(address, admin());
    // The same host with the right account and a wrong password.
    const LocalPrinterSearchResult refused = GetLocalPrinters(address, {QStringLiteral("root"), QStringLiteral("wrong")});
    ASSERT_TRUE(host->startRegistry()) << host->error().toStdString();

    EXPECT_TRUE(unreadable.rows.empty());
    EXPECT_TRUE(unreadable.registryUnreadable);
    EXPECT_FALSE(unreadable.accountRefused);
    // A refused account never reaches the registry: it is told as refused only.
    EXPECT_TRUE(refused.accountRefused);
    EXPECT_FALSE(refused.registryUnreadable);
    // With its registry back the host is searched normally.
    const LocalPrinterSearchResult readable = GetLocalPrinters(address, admin());
    EXPECT_FALSE(readable.registryUnreadable);
    EXPECT_EQ(readable.rows.size(), 2u);
}

TEST_F(LocalPrinterSearch, ARefusedAccountWithADomainLogsOnOnce)
{
    // The count is taken before and after, so failed logons of earlier tests do not count; a
    // negative value would mean it could not be read.
    const int before = host->badPasswordCount();
    ASSERT_GE(before, 0);
    const HostCredentials wrong{QStringLiteral("WORKGROUP\\root"), QStringLiteral("wrong")};
    const LocalPrinterSearchResult result = GetLocalPrinters(QString::fromLatin1(SambaHost::kAddress), wrong);
    EXPECT_TRUE(result.rows.empty());
    EXPECT_TRUE(result.accountRefused);
    // Exactly one more bad password: the account with a domain makes a single logon attempt for
    // the search.
    EXPECT_EQ(host->badPasswordCount(), before + 1);
}

TEST_F(LocalPrinterSearch, StopEndsARegistryRequestThatGetsNoAnswer)
{
    // While held, registry requests get no answer until released.
    ASSERT_TRUE(host->holdRegistry(true));
    std::atomic<bool> stop{false};
    LocalPrinterSearchResult result;
    // A placeholder row, so an empty result after the join shows the search itself wrote its
    // result.
    result.rows.emplace_back();
    // The search runs on its own thread so that this thread can set the stop flag while a registry
    // request waits.
    std::thread search([&] { result = GetLocalPrinters(QString::fromLatin1(SambaHost::kAddress), admin(), &stop); });
    // The share opens; the first registry request then waits for the held services.
    QElapsedTimer timer;
    timer.start();
    // Waits up to 20 seconds for a net child to appear, the sign that the first registry request
    // is under way.
    while (netChildren() == 0 && timer.elapsed() < 20000)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const bool requested = netChildren() > 0;
    // A further 300 ms lets the request settle into waiting before the stop.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // From here the timer measures only the time from the stop to the end of the search.
    timer.restart();
    stop = true;
    search.join();
    const qint64 afterStop = timer.elapsed();
    // Released before the assertions, so a failure cannot leave the host held for the tests after
    // it.
    host->holdRegistry(false);

    ASSERT_TRUE(requested);
    EXPECT_TRUE(result.rows.empty());
    EXPECT_FALSE(result.registryUnreadable);  // the stop, not the host, ended the reads
    // Ended by the stop, well within the request's own time-out, and its `net` is gone.
    EXPECT_LT(afterStop, RemoteRegistry::kCallTimeoutMs / 5);
    EXPECT_EQ(netChildren(), 0);
}

TEST_F(LocalPrinterSearch, HostsThatCannotBeSearchedGiveNothingPromptly)
{
    // Each case must give no rows and no unreadable registry, and report a refused account only
    // where the logon itself failed.
    struct Case {
        const char* name;
        QString host;
        HostCredentials credentials;
        bool refused;  // the user is to be told that this host refused the account
    };
    const QString password = QString::fromLatin1(SambaHost::kPassword);
    const Case cases[] = {
        {"wrong password", QStringLiteral("127.0.0.1"), {QStringLiteral("root"), QStringLiteral("wrong")}, true},
        {"unknown account", QStringLiteral("127.0.0.1"), {QStringLiteral("nobody-here"), QStringLiteral("x")}, true},
        {"no user name", QStringLiteral("127.0.0.1"), {QString(), password}, false},
        {"a domain and no user name", QStringLiteral("127.0.0.1"), {QStringLiteral("WORKGROUP\\ "), password}, false},
        {"no SMB service", QStringLiteral("127.0.0.77"), admin(), false},
        {"not an address", QStringLiteral("not-an-address"), admin(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QElapsedTimer timer;
        timer.start();
        const LocalPrinterSearchResult result = GetLocalPrinters(c.host, c.credentials);
        EXPECT_TRUE(result.rows.empty());
        EXPECT_EQ(result.accountRefused, c.refused);
        EXPECT_FALSE(result.registryUnreadable);
        EXPECT_LT(timer.elapsed(), 10000);  // a guard against hanging, not a speed target
    }
    // The host is still searched normally afterwards.
    EXPECT_EQ(GetLocalPrinters(QString::fromLatin1(SambaHost::kAddress), admin()).rows.size(), 2u);
}

// A host whose registry holds a printer name that `net` cannot read: "U" and
// then half of a surrogate pair, no valid UTF-16. `net` prints such a value
// as its type without its text, and lists the key with it so.
TEST(LocalPrinterSearchOfAPartlyReadableHost, APrinterWhoseNameCannotBeReadIsNamedAndTheOthersAreListed)
{
    // A host of its own, since one printer's Name is given raw bytes that net cannot read.
    SambaHost host({QStringLiteral("OfficeJet"), QStringLiteral("Unreadable"), QStringLiteral("Laser")});
    ASSERT_TRUE(host.running()) << host.error().toStdString();
    // Six bytes, with their length given because they hold zero bytes.
    ASSERT_TRUE(host.setPrinterValueBytes(QStringLiteral("Unreadable"), QStringLiteral("Name"),
                                          QByteArray("U\0\0\xd8\0\0", 6)))
        << host.error().toStdString();

    const LocalPrinterSearchResult result =
        GetLocalPrinters(QString::fromLatin1(SambaHost::kAddress),
                         {QString::fromLatin1(SambaHost::kUser), QString::fromLatin1(SambaHost::kPassword)});
    QStringList printers;
    for (const LocalPrinterRow& row : result.rows)
        printers << row.printerName;
    // Sorted, because the test does not rely on the order in which rows come back.
    printers.sort();
    EXPECT_EQ(printers, (QStringList{"Laser", "OfficeJet"}));
    // The unreadable printer is named by its key, while the other two are still listed.
    EXPECT_EQ(result.unreadablePrinterKeys, QStringList{"Unreadable"});
    EXPECT_FALSE(result.registryUnreadable);
    EXPECT_FALSE(result.accountRefused);
}

TEST(LocalPrinterRules, WhichPrintersCount)
{
    struct Case {
        const char* name;
        const char* port;
        bool own;
    };
    // A printer counts as own when its name is not empty and its port is neither a path beginning
    // with two backslashes nor a PDF port in any letter case; one leading backslash still counts.
    const Case cases[] = {
        {"Laser", "USB001", true},       {"", "USB001", false},          {"Shared", "\\\\PC02\\Laser", false},
        {"Writer", "PDF:", false},       {"Writer", "my pdf port", false}, {"Odd", "\\single", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsOwnPrinter(QString::fromLatin1(c.name), QString::fromLatin1(c.port)), c.own) << c.name << " " << c.port;
}

TEST(LocalPrinterRules, TheRefusalMessageNamesTheFirstTenHosts)
{
    struct Case {
        int hosts;
        int named;
        const char* last;
    };
    // At most ten hosts are named; any further hosts give one closing line from the format, with
    // %1 as their count, so 13 hosts give ten names and "and 3 more".
    const Case cases[] = {{1, 1, "10.0.0.1"}, {10, 10, "10.0.0.10"}, {13, 10, "and 3 more"}};
    for (const Case& c : cases) {
        QStringList hosts;
        for (int i = 1; i <= c.hosts; ++i)
            hosts << QStringLiteral("10.0.0.%1").arg(i);
        const QStringList lines =
            NamedHostsMessage({{hosts, QStringLiteral("Refused:")}}, QStringLiteral("and %1 more")).split('\n');
        SCOPED_TRACE(c.hosts);
        EXPECT_EQ(lines.first(), "Refused:");
        EXPECT_EQ(lines.mid(1, c.named), hosts.mid(0, c.named));
        EXPECT_EQ(lines.last(), QString::fromLatin1(c.last));
        // A heading, the named hosts, and the closing line only when some hosts were not named.
        EXPECT_EQ(lines.size(), 1 + c.named + (c.hosts > c.named ? 1 : 0));
    }
}

TEST(LocalPrinterRules, NamedHostsAreInAddressOrderAndEachListApart)
{
    // Twelve hosts as text sorts them: .10 to .12 before .2.
    QStringList refused;
    // The input is in text order, so the expected output shows the message sorting by address, not
    // by text.
    for (int i : {1, 10, 11, 12, 2, 3, 4, 5, 6, 7, 8, 9})
        refused << QStringLiteral("10.0.0.%1").arg(i);
    const QStringList unreadable{"192.168.1.20", "not-an-address", "9.1.1.1", "192.168.1.3", "10.0.0.9"};
    // Each group is a host list and its heading; the empty group gives no lines, and an empty line
    // separates the groups that do appear.
    const QString message = NamedHostsMessage(
        {{refused, QStringLiteral("Refused:")}, {{}, QStringLiteral("Empty:")}, {unreadable, QStringLiteral("Unreadable:")}},
        QStringLiteral("and %1 more"));
    QStringList expected{"Refused:"};
    for (int i = 1; i <= 10; ++i)
        expected << QStringLiteral("10.0.0.%1").arg(i);
    // "and 2 more" stands for the last two by address.
    expected << "and 2 more" << "" << "Unreadable:" << "9.1.1.1" << "10.0.0.9" << "192.168.1.3" << "192.168.1.20"
             << "not-an-address";
    EXPECT_EQ(message.split('\n'), expected);
    // When every group is empty the message is an empty string.
    EXPECT_EQ(NamedHostsMessage({{{}, QStringLiteral("Refused:")}}, QStringLiteral("and %1 more")), QString());
}

TEST(HostCredentialsTest, TheAccountIsTakenWithoutBlanksAndADomainOnlyWhenNamed)
{
    struct Case {
        const char* user;
        const char* domain;
        const char* account;
        // The arguments for net: -U with the account name, and -W with the domain only where one
        // is named.
        QStringList netArguments;
    };
    const Case cases[] = {
        {"root", "", "root", {"-U", "root"}},
        {"\\root", "", "root", {"-U", "root"}},
        {"  root ", "", "root", {"-U", "root"}},
        {" \\ root", "", "root", {"-U", "root"}},
        {"WORKGROUP\\root", "WORKGROUP", "root", {"-U", "root", "-W", "WORKGROUP"}},
        {" WORKGROUP \\ root\t", "WORKGROUP", "root", {"-U", "root", "-W", "WORKGROUP"}},
        {"WORKGROUP\\first last", "WORKGROUP", "first last", {"-U", "first last", "-W", "WORKGROUP"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        // The password plays no part in any of the checks below.
        const HostCredentials credentials{QString::fromLatin1(c.user), QStringLiteral("secret")};
        EXPECT_EQ(credentials.domain(), QLatin1String(c.domain));
        EXPECT_EQ(credentials.accountName(), QLatin1String(c.account));
        // hasDomain holds exactly when the domain is not empty.
        EXPECT_EQ(credentials.hasDomain(), *c.domain != '\0');
        EXPECT_EQ(NetAccountArguments(credentials), c.netArguments);
    }
}

TEST(RegistryListingParse, SubKeysAreTheKeynameLinesBeforeTheFirstValue)
{
    // Covers sub-key blocks before the first value, CRLF lines, a name that contains " = " kept
    // whole, a name that occurs twice but is listed once, and a Keyname line inside a value's
    // quotes, which is not read as a sub-key.
    const QByteArray output = "Keyname   = OfficeJet\nModtime   = Thu, 01 Jan 1970 00:00:00 UTC\n\n"
                              "Keyname   = Second = Key\r\nModtime   = Thu, 01 Jan 1970 00:00:00 UTC\r\n\r\n"
                              "Keyname   = OfficeJet\n\n"
                              "Valuename  = Attributes\nType       = REG_DWORD\nValue      = 4168\n\n"
                              "Valuename  = Note\nType       = REG_SZ\nValue      = \"a\nKeyname   = Forged\"\n\n";
    EXPECT_EQ(ParseSubKeyNames(output), (QStringList{"OfficeJet", "Second = Key"}));
}

TEST(RegistryListingParse, APlainListingGivesItsValues)
{
    const QByteArray listing = "Keyname   = DsSpooler\nModtime   = Thu, 01 Jan 1970 00:00:00 UTC\n\n"
                               "Valuename  = Attributes\nType       = REG_DWORD\nValue      = 4168\n\n"
                               "Valuename  = Name\nType       = REG_SZ\nValue      = \"Laser \"A3\" = big\"\n\n"
                               "Valuename  = Security\nType       = REG_BINARY\nValue      = 176 bytes\n\n"
                               "Valuename  = Dependent Files\nType       = REG_MULTI_SZ\nValue[000] = \"a.dll\"\n"
                               "Value[001] = \"b.dll\"\n\n"
                               "Valuename  = \nType       = REG_SZ\nValue      = \"default\"\n\n"
                               "Valuename  = Printer Driver\nType       = REG_EXPAND_SZ\nValue      = \"\"\n\n"
                               "Valuename  = Description\nType       = REG_SZ\nValue      = \"R\xc3\xa9" "ception\"\n\n";
    // nullopt means the listing cannot be read as plain; a list means every value in it was taken.
    const std::optional<QList<ListedValue>> values = ParsePlainValueListing(listing);
    ASSERT_TRUE(values);
    QStringList names;
    for (const ListedValue& value : *values)
        names << value.name;
    // The value with an empty name is kept, and the values stay in listing order.
    EXPECT_EQ(names, (QStringList{"Attributes", "Name", "Security", "Dependent Files", "", "Printer Driver", "Description"}));
    struct Case {
        const char* name;
        const char* text;
    };
    // The lookup ignores letter case; inner quotes are kept, UTF-8 bytes are decoded, and
    // non-string values, an empty string and a missing name all give an empty text.
    const Case cases[] = {
        {"Name", "Laser \"A3\" = big"}, {"NAME", "Laser \"A3\" = big"}, {"printer driver", ""},
        {"Description", "R\u00e9ception"},  {"Attributes", ""},                 {"Dependent Files", ""},
        {"Port", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ListedStringValue(*values, QString::fromLatin1(c.name)), QString::fromUtf8(c.text)) << c.name;
    // An empty listing is plain and holds no values.
    EXPECT_EQ(ParsePlainValueListing(QByteArray()), QList<ListedValue>());
}

TEST(RegistryListingParse, AListingThatIsNotPlainGivesNothing)
{
    const QByteArray subKey = "Keyname   = DsSpooler\nModtime   = Thu, 01 Jan 1970 00:00:00 UTC\n\n";
    const QByteArray name = "Valuename  = Name\nType       = REG_SZ\nValue      = \"Laser\"\n\n";
    const QByteArray port = "Valuename  = Port\nType       = REG_SZ\n";
    struct Case {
        const char* why;
        QByteArray listing;
    };
    // In each listing some line could belong to more than one value or block, or fits no block at
    // all, so the parse gives nothing rather than choose one reading.
    const Case cases[] = {
        {"a line break inside a value", subKey + name + port + "Value      = \"USB001\nfloor 2\"\n\n"},
        {"a value ending in a line break", name + port + "Value      = \"USB001\n\"\n\n"},
        {"an empty line inside a value", name + port + "Value      = \"USB\n\n001\"\n\n"},
        {"a line break inside a multi-string", name + "Valuename  = Files\nType       = REG_MULTI_SZ\nValue[000] = \"a\nb\"\n\n"},
        {"a value's lines read as another value", name + port + "Value      = \"USB001\"\n\n" + name},
        {"the same, in other letter case", name + port + "Value      = \"USB001\"\n\nValuename  = NAME\nType       = REG_SZ\nValue      = \"X\"\n\n"},
        {"a line break inside a value's name", name + "Valuename  = Po\nrt\nType       = REG_SZ\nValue      = \"USB001\"\n\n"},
        {"a line break inside a sub-key's name", "Keyname   = Ds\nSpooler\nModtime   = Thu, 01 Jan 1970 00:00:00 UTC\n\n" + name},
        {"a sub-key's name read as values", "Keyname   = Ds\n\n" + name + "Modtime   = Thu, 01 Jan 1970 00:00:00 UTC\n\n"},
        {"a sub-key after the values", name + subKey},
        {"no type", "Valuename  = Port\nValue      = \"USB001\"\n\n"},
        {"a string without its value line", port + "\n"},
        {"a string without quotes", port + "Value      = USB001\n\n"},
        {"a string with one quote", port + "Value      = \"\n\n"},
        {"a string as a multi-string element", port + "Value[000] = \"USB001\"\n\n"},
        {"a string of two lines", port + "Value      = \"USB001\"\nValue      = \"USB002\"\n\n"},
        {"a stray label", port + "Value      = \"USB001\"\nModtime   = x\n\n"},
        {"a stray line", port + "Value      = \"USB001\"\nstray\n\n"},
        {"a stray first line", "stray\n" + name},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParsePlainValueListing(c.listing), std::nullopt) << c.why;
}

TEST(RegistryListingParse, AStringValueIsEverythingBetweenItsQuotes)
{
    struct Case {
        const char* name;
        QByteArray output;
        std::optional<QString> value;
    };
    // The text runs from the first quote after "Value =" to the last quote, keeping inner quotes
    // and line breaks; an empty pair gives an empty text, while a non-string type, a lone quote or
    // a missing type line gives nullopt.
    const Case cases[] = {
        {"plain", "Type       = REG_SZ\nValue      = \"HP \"Universal\"\"\n", QStringLiteral("HP \"Universal\"")},
        {"expandable, CRLF", "Type       = REG_EXPAND_SZ\r\nValue      = \"%windir%\"\r\n", QStringLiteral("%windir%")},
        {"line breaks", "Type       = REG_SZ\nValue      = \"a\"\n\nValuename  = B\nValue      = \"b\n\"\n",
         QStringLiteral("a\"\n\nValuename  = B\nValue      = \"b\n")},
        {"empty", "Type       = REG_SZ\nValue      = \"\"\n", QString()},
        {"DWORD", "Type       = REG_DWORD\nValue      = 4168\n", std::nullopt},
        {"binary", "Type       = REG_BINARY\nValue      = 176 bytes\n", std::nullopt},
        {"unquoted", "Type       = REG_SZ\nValue      = \"open\n", std::nullopt},
        {"no type", "Value      = \"x\"\n", std::nullopt},
        {"nothing", "", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseStringValue(c.output), c.value) << c.name;
}

TEST(HostReachabilityTest, AnswersOnlyWhereSomethingListens)
{
    // Nothing listens at the first address and the second has an octet above 255; each check waits
    // at most 1000 ms.
    EXPECT_FALSE(HostAnswers(QStringLiteral("127.0.0.78"), kSmbPort, 1000));
    EXPECT_FALSE(HostAnswers(QStringLiteral("300.1.1.1"), kSmbPort, 1000));
}

}  // namespace
