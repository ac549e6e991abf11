/*
 * Checks the localized message form and the standard error box in the shared headless test
 * application. Each modal is driven through guitest::onNextModal: the first lambda opens the box,
 * and the second gets the shown widget, reads its title, captions or label, and then closes it
 * with a key or a click. After that, the code returned by ShowLocalizedMessage or
 * ShowLocalizedNotice is compared with the expected value. The last test builds a client folder
 * whose name is over the byte limit and a save into it that fails. It then checks that both
 * resulting texts are wrapped and shown whole.
 */
#include "helpers/GuiTestApp.h"
#include "ClientName.h"
#include "MessageForm.h"
#include "RunSettings.h"
#include "SaveFileTypes.h"
#include "ScanSaves.h"
#include "StartupSettings.h"
#include "TextFiles.h"
#include "WindowServices.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>

namespace {

// The suite only needs the application object, which is created once before its first test.
class MessageBoxWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() { guitest::app(); }
};

// Language 1 gives German captions. Escape answers with the No result even though Yes is the
// default button.
TEST_F(MessageBoxWindow, ConfirmationInGermanAnswersNoOnEscape)
{
    QString title;
    QStringList captions;
    QString defaultName;
    int result = 0;
    EXPECT_TRUE(guitest::onNextModal(
        [&] { result = ShowLocalizedMessage("Speichern?", MsgType::Confirmation, kYesNo, 0, 1); },
        [&](QWidget* w) {
            // ASSERT_NE inside the lambda only leaves the lambda, so a box of another type ends
            // the check without reading through a null pointer.
            auto* form = qobject_cast<MessageForm*>(w);
            ASSERT_NE(form, nullptr);
            title = form->windowTitle();
            for (MsgButton b : {MsgButton::Yes, MsgButton::No})
                captions << form->button(b)->text();
            defaultName = form->defaultButton()->objectName();
            guitest::pressKey(form, Qt::Key_Escape);
        }));
    // The code that Escape produces on a Yes/No confirmation.
    EXPECT_EQ(result, 7);
    EXPECT_EQ(title, "Bestätigen");
    EXPECT_EQ(captions, (QStringList{"&Ja", "&Nein"}));
    EXPECT_EQ(defaultName, "Yes");
}

TEST_F(MessageBoxWindow, ButtonsReturnTheirResultsPerLanguage)
{
    // Each row gives the message type, the button set, the language column, the button to click,
    // and the title, caption and return code expected for it.
    const struct {
        MsgType type;
        ButtonSet set;
        int language;
        MsgButton press;
        const char* title;
        const char* caption;
        int result;
    } cases[] = {
        {MsgType::Information, kOkOnly, 3, MsgButton::OK, "Información", "Autorización", 1},
        {MsgType::Warning, kYesNo, 2, MsgButton::Yes, "Avertissement", "&Oui", 6},
        {MsgType::Error, kOkOnly | ButtonBit(MsgButton::Cancel), 4, MsgButton::Cancel, "Errore", "Annullano", 2},
        {MsgType::Confirmation, ButtonBit(MsgButton::Retry) | ButtonBit(MsgButton::Abort), 7, MsgButton::Retry,
         "Confirm", "&Retry", 4},
    };
    for (const auto& c : cases) {
        QString title, caption;
        int result = 0;
        // static_cast is used here because the first test already showed that the modal is a
        // MessageForm.
        EXPECT_TRUE(guitest::onNextModal([&] { result = ShowLocalizedMessage("text", c.type, c.set, 0, c.language); },
                                         [&](QWidget* w) {
                                             auto* form = static_cast<MessageForm*>(w);
                                             title = form->windowTitle();
                                             caption = form->button(c.press)->text();
                                             form->button(c.press)->click();
                                         }));
        // The title is streamed into the message so that a failure names its row.
        EXPECT_EQ(result, c.result) << c.title;
        EXPECT_EQ(title.toStdString(), c.title);
        EXPECT_EQ(caption.toStdString(), c.caption);
    }
}

// With Abort as the only button there is no Escape button, so the key is ignored and the box has
// to be closed by clicking Abort.
TEST_F(MessageBoxWindow, EscapeWithoutCancelButtonLeavesTheBoxOpen)
{
    int result = 0;
    EXPECT_TRUE(guitest::onNextModal(
        [&] { result = ShowLocalizedMessage("x", MsgType::Warning, ButtonBit(MsgButton::Abort), 0, 0); },
        [](QWidget* w) {
            auto* form = static_cast<MessageForm*>(w);
            guitest::pressKey(form, Qt::Key_Escape);
            EXPECT_TRUE(form->isVisible());
            form->button(MsgButton::Abort)->click();
        }));
    EXPECT_EQ(result, 3);
}

TEST_F(MessageBoxWindow, NoticeTakesTheApplicationTitleAndNoIcon)
{
    // Changing the shared settings makes a notice use this text as its window title.
    AppSettings().applicationTitle = "Tarnwell Quillon";
    QString title;
    bool hasIcon = true;
    int result = 0;
    EXPECT_TRUE(guitest::onNextModal([&] { result = ShowLocalizedNotice("Done", 0); }, [&](QWidget* w) {
        auto* form = static_cast<MessageForm*>(w);
        title = form->windowTitle();
        hasIcon = form->iconLabel() != nullptr;
        guitest::pressKey(form, Qt::Key_Escape);  // OK is the Escape button of a notice
    }));
    EXPECT_EQ(result, 1);
    EXPECT_EQ(title, "Tarnwell Quillon");
    EXPECT_FALSE(hasIcon);
}

TEST_F(MessageBoxWindow, LongMessagesWrapAtHalfTheScreen)
{
    // Integer half of the primary screen's usable width, which is the ceiling for a wrapped
    // message label.
    const int halfScreen = QGuiApplication::primaryScreen()->availableGeometry().width() / 2;
    std::unique_ptr<MessageForm> shortBox(CreateLocalizedMessageForm("Hi", MsgType::Information, kOkOnly, 0));
    std::unique_ptr<MessageForm> longBox(
        CreateLocalizedMessageForm(QString("word ").repeated(400), MsgType::Information, kOkOnly, 0));
    EXPECT_LE(longBox->messageLabel()->width(), halfScreen);
    // A box more than twice as tall as the one-word box shows that the text wrapped rather than
    // grew sideways.
    EXPECT_GT(longBox->height(), shortBox->height() * 2);
    // The short box's button still has the minimum width of 50 dialog units.
    const QFontMetrics fm(shortBox->font());
    // Average character width is the advance of the 52 letters divided by 52. For example, 364
    // pixels gives 7, so the button must be at least 50 * 7 / 4 = 87 pixels wide in integer
    // arithmetic.
    const int average = fm.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 52;
    EXPECT_GE(shortBox->button(MsgButton::OK)->width(), 50 * average / 4);
}

// Whether `label` shows the whole of its text: wrapped at its width, the
// text fits the label, and the label fits its window, which fits the screen.
::testing::AssertionResult ShowsAllItsText(const QLabel& label)
{
    // contentsRect leaves out the label's margins and frame, so the text is measured against the
    // space that really shows it.
    const QRect area = label.contentsRect();
    // With the width fixed and the height at 0, boundingRect returns the height the word-wrapped
    // text needs at that width.
    const QRect needed = QFontMetrics(label.font())
                             .boundingRect(QRect(0, 0, area.width(), 0), Qt::TextWordWrap | Qt::AlignLeft, label.text());
    const QWidget* window = label.window();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    if (needed.width() > area.width() || needed.height() > area.height())
        return ::testing::AssertionFailure() << "the text needs " << needed.width() << " x " << needed.height()
                                             << " and the label shows " << area.width() << " x " << area.height();
    // The label's rectangle is moved into window coordinates before it is tested for lying inside
    // the window.
    if (!window->rect().contains(QRect(label.mapTo(window, QPoint(0, 0)), label.size())))
        return ::testing::AssertionFailure() << "the label passes the edge of its window";
    if (window->width() > screen.width())
        return ::testing::AssertionFailure() << "the window is " << window->width() << " wide, the screen "
                                             << screen.width();
    return ::testing::AssertionSuccess();
}

// A client folder whose name is too long for its files, and the save that
// fails in it: the notice and the error box show the whole folder and file
// name, wrapped, and their texts read as they were given.
TEST_F(MessageBoxWindow, BoxesWrapALongPathInsteadOfCuttingItOff)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The trailing slash lets paths be built by plain concatenation onto the folder.
    AppSettings().programFolder = dir.path() + "/";
    AppSettings().languageColumn = 1;
    const QString client = QString::fromUtf8("Müller_Schulz_Ingenieure_Niederlassung_").repeated(7).left(230);
    // Guards the test's premise: the encoded name must be longer than the client-name limit, or
    // nothing here would fail.
    ASSERT_GT(QFile::encodeName(client).size(), ClientNameMaxBytes());
    const QString folder = dir.filePath("scans/" + client);
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString notice = TakeClientFolder(folder, client);
    // The notice must end with the full folder path on its own line, which is the long text the
    // box has to wrap.
    ASSERT_TRUE(notice.endsWith("\n" + folder)) << notice.toStdString();
    const QString file = SavedFilePath(folder, client, QDateTime(QDate(2026, 3, 25), QTime(9, 15, 30)), kUsageFileSuffix);
    // Writing into the over-long name is expected to fail, and the error must quote the path in
    // native separators.
    const FileResult saved = WriteFileAtomically(file, "x");
    ASSERT_FALSE(saved.ok);
    ASSERT_TRUE(saved.error.contains(QDir::toNativeSeparators(file))) << saved.error.toStdString();

    // The label text may carry zero-width spaces as extra break points, so they are removed before
    // comparing with the original text.
    const auto plain = [](QString text) { return text.remove(QChar(0x200B)); };
    std::unique_ptr<MessageForm> box(CreateLocalizedMessageForm(notice, MsgType::Warning, kOkOnly, 0));
    box->show();
    EXPECT_TRUE(ShowsAllItsText(*box->messageLabel()));
    EXPECT_EQ(plain(box->messageLabel()->text()), notice);
    // Deletes the notice box before the error box is opened.
    box.reset();

    bool shown = false;
    QString text;
    EXPECT_TRUE(guitest::onNextModal([&] { DesktopServices().errorBox(nullptr, saved.error); }, [&](QWidget* w) {
        // qt_msgbox_label is the object name of QMessageBox's text label. If it is absent, shown
        // stays false and the check after the modal fails.
        if (const QLabel* label = w->findChild<QLabel*>("qt_msgbox_label")) {
            shown = true;
            EXPECT_TRUE(ShowsAllItsText(*label));
            text = label->text();
        }
        // Ending the dialog lets the call that opened it return, so onNextModal can finish.
        static_cast<QDialog*>(w)->done(0);
    }));
    EXPECT_TRUE(shown);
    EXPECT_EQ(plain(text), saved.error);
}

} // namespace
