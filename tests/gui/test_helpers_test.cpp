// The tests' own helpers fail, and fail at once, when the step they stand for
// does not happen: a dialog's answer whose check fails, a dialog that never
// opens, a message box left open, a command that outlives its time. A helper
// that passed such a step, or waited on it for ever, would hide the fault it
// was written to catch.
#include "helpers/GuiTestApp.h"

#include "RunCommand.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <string>

namespace {

// Far below the suite's time-out, far above what the helpers need.
constexpr int kPromptlyMs = 5000;

bool Contains(const ::testing::TestPartResultArray& failures, const std::string& text,
              ::testing::TestPartResult::Type type)
{
    for (int i = 0; i < failures.size(); ++i)
        if (failures.GetTestPartResult(i).type() == type &&
            std::string(failures.GetTestPartResult(i).message()).find(text) != std::string::npos)
            return true;
    return false;
}

std::string Message(const ::testing::AssertionResult& result) { return result.message(); }

class ModalAnswers : public ::testing::Test {
protected:
    static void SetUpTestSuite() { guitest::app(); }
};

TEST_F(ModalAnswers, AnAnswerWhoseAssertionFailsFailsTheTestInsteadOfHangingIt)
{
    QDialog dialog;
    QElapsedTimer clock;
    clock.start();
    ::testing::TestPartResultArray failures;
    ::testing::AssertionResult answered = ::testing::AssertionSuccess();
    {
        ::testing::ScopedFakeTestPartResultReporter intercept(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        answered = guitest::onNextModal([&] { dialog.exec(); },
                                        [](QWidget*) { ASSERT_TRUE(false) << "the answer's own check"; });
    }
    EXPECT_LT(clock.elapsed(), kPromptlyMs);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(Contains(failures, "the answer's own check", ::testing::TestPartResult::kFatalFailure));
    EXPECT_FALSE(answered);
    EXPECT_NE(Message(answered).find("left the modal window"), std::string::npos) << Message(answered);
}

TEST_F(ModalAnswers, AnAnswerForADialogThatNeverOpensDoesNotAnswerALaterOne)
{
    bool answeredLate = false;
    const auto answered = guitest::onNextModal([] {}, [&](QWidget*) { answeredLate = true; });
    EXPECT_FALSE(answered);
    EXPECT_NE(Message(answered).find("no modal window opened"), std::string::npos) << Message(answered);

    // A later dialog, closed by its own timer well after an answer's watch
    // would have found it.
    QDialog later;
    QTimer::singleShot(300, &later, &QDialog::accept);
    later.exec();
    EXPECT_FALSE(answeredLate);
}

TEST_F(ModalAnswers, AMessageBoxItsAnswerLeavesOpenIsClosedAsAFailure)
{
    QElapsedTimer clock;
    clock.start();
    ::testing::TestPartResultArray failures;
    int opened = 0;
    {
        ::testing::ScopedFakeTestPartResultReporter intercept(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        opened = guitest::answerMessageBoxes(
            [] {
                QMessageBox box(QMessageBox::Question, QStringLiteral("Replace?"), QStringLiteral("Replace page.png?"),
                                QMessageBox::Yes | QMessageBox::No);
                box.exec();
            },
            [](QMessageBox&) {});
    }
    EXPECT_LT(clock.elapsed(), kPromptlyMs);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(Contains(failures, "\"Replace page.png?\" was left open", ::testing::TestPartResult::kNonFatalFailure));
}

// Choosing a file type rewrites the extension of a name already in the box:
// the name pressed with Save is the one typed.
TEST_F(ModalAnswers, AFileDialogIsSavedWithTheNameTyped)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFileDialog dialog(nullptr, QStringLiteral("Save"), folder.path());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({QStringLiteral("Text (*.txt)"), QStringLiteral("Table (*.csv)")});
    EXPECT_TRUE(guitest::onNextModal([&] { dialog.exec(); }, [&](QWidget*) {
        EXPECT_TRUE(guitest::typeIntoFileDialog(dialog, QStringLiteral("name.txt"), 2));
    }));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(dialog.selectedFiles().size(), 1);
    EXPECT_EQ(dialog.selectedFiles().first().toStdString(), folder.filePath(QStringLiteral("name.txt")).toStdString());
    EXPECT_EQ(dialog.selectedNameFilter(), QStringLiteral("Table (*.csv)"));
}

TEST_F(ModalAnswers, AWaitSaysWhatItWaitedFor)
{
    QElapsedTimer clock;
    clock.start();
    const auto waited = guitest::waitUntil("the flag to be set", [] { return false; }, 100);
    EXPECT_FALSE(waited);
    EXPECT_GE(clock.elapsed(), 100);
    EXPECT_EQ(Message(waited), "waited 100 ms for the flag to be set in vain");

    bool set = false;
    QTimer::singleShot(20, [&] { set = true; });
    EXPECT_TRUE(guitest::waitUntil("the flag to be set", [&] { return set; }, kPromptlyMs));
}

// The Samba host's set-up steps are commands run to their end.
TEST(Commands, OnlyACommandThatEndsWellWithinItsTimeSucceeds)
{
    const struct {
        const char* what;
        QStringList arguments;
        QByteArray input;
        int limitMs;
        bool ok;
        const char* said;  // in the output when ok, else in the error
    } cases[] = {
        {"ends well", {"-c", "cat"}, "the input\n", 10000, true, "the input\n"},
        {"ends with status 3", {"-c", "echo refused >&2; exit 3"}, {}, 10000, false, "sh: refused"},
        {"is killed", {"-c", "kill -9 $$"}, {}, 10000, false, "sh: "},
        {"outlives its time", {"-c", "echo waiting >&2; sleep 30"}, {}, 300, false, "still running after 300 ms"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QElapsedTimer clock;
        clock.start();
        const testsupport::CommandRun run = testsupport::RunCommand(QStringLiteral("sh"), c.arguments, c.input, c.limitMs);
        EXPECT_LT(clock.elapsed(), c.limitMs + kPromptlyMs);
        EXPECT_EQ(run.ok, c.ok) << run.error.toStdString();
        if (c.ok) {
            EXPECT_EQ(run.output.toStdString(), c.said);
            EXPECT_TRUE(run.error.isEmpty()) << run.error.toStdString();
        } else {
            EXPECT_TRUE(run.error.contains(QString::fromUtf8(c.said))) << run.error.toStdString();
        }
    }
}

} // namespace
