// write_web_record PROGRAM OUTPUT SERVER USER UPLOAD-FOLDER DOWNLOAD-FOLDER OWNER < PASSWORD
//
// Writes a copy of PROGRAM to OUTPUT carrying the web edition's connection
// record: the six fields, enciphered as the program deciphers them. A record
// already in PROGRAM is replaced. The copy starts as the web edition.
// The FTP password is the first line of standard input, so that it shows
// neither in the process list nor in the shell's history.
#include "webedition/ConnectionRecord.h"
#include "webedition/ExeRecordStore.h"
#include "webedition/ExeRecords.h"

#include <QCoreApplication>
#include <QRandomGenerator>

#include <cstdio>
#include <iostream>
#include <string>

#include <termios.h>
#include <unistd.h>

namespace {

int Fail(const QString& message)
{
    std::fprintf(stderr, "write_web_record: %s\n", qPrintable(message));
    return 1;
}

// The first line of standard input, without its line end; nothing at its end.
// Typed at a terminal, the password is not echoed.
std::optional<std::string> ReadPassword()
{
    termios saved{};
    const bool terminal = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        std::fprintf(stderr, "FTP password: ");
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::string line;
    const bool read = bool(std::getline(std::cin, line));
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::fprintf(stderr, "\n");
    }
    if (!read)
        return std::nullopt;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 8) {
        std::fprintf(stderr, "usage: write_web_record PROGRAM OUTPUT SERVER USER UPLOAD-FOLDER DOWNLOAD-FOLDER "
                             "OWNER < PASSWORD\n"
                             "The FTP password is read from the first line of standard input.\n");
        return 2;
    }
    const std::optional<std::string> program = ReadExecutableFile(args.at(1));
    if (!program)
        return Fail(QStringLiteral("cannot read %1").arg(args.at(1)));

    const std::optional<std::string> password = ReadPassword();
    if (!password)
        return Fail(QStringLiteral("no password on standard input"));

    auto field = [&args](int i) { return args.at(i).toStdString(); };
    const WebAuthInfo info{field(3), field(4), *password, field(5), field(6), field(7)};
    if (const std::optional<std::string_view> bad = UnusableRecordField(info))
        return Fail(QStringLiteral("the %1 holds a control character; the program refuses such a record")
                        .arg(QString::fromUtf8(bad->data(), qsizetype(bad->size()))));
    std::optional<std::string> image;
    // A random IV; in the rare case that the enciphered bytes hold the
    // record's end marker, another one is drawn.
    for (int attempt = 0; attempt < 16 && !image; ++attempt) {
        RecordIv iv;
        for (unsigned char& byte : iv)
            byte = static_cast<unsigned char>(QRandomGenerator::system()->bounded(256));
        image = WithExeRecord(*program, kConnectionRecordName, MakeConnectionRecordData(info, iv));
    }
    if (!image)
        return Fail(QStringLiteral("cannot place the record in %1 (a damaged record, or fields too long)")
                        .arg(args.at(1)));
    // What the program will read back must be what was asked for.
    const std::optional<WebAuthInfo> check = GetWebAuthInfo(*image);
    if (!check || check->server != info.server || check->user != info.user || check->password != info.password ||
        check->uploadFolder != info.uploadFolder || check->downloadFolder != info.downloadFolder ||
        check->ownerName != info.ownerName)
        return Fail(QStringLiteral("the record does not read back as written"));
    const FileResult written = WriteExecutableFile(args.at(2), QByteArray::fromStdString(*image));
    if (!written)
        return Fail(written.error);
    return 0;
}
