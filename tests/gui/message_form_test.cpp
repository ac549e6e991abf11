#include "helpers/GuiTestApp.h"
#include "MessageForm.h"
#include "RunSettings.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace {

class MessageBoxWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() { guitest::app(); }
};

TEST_F(MessageBoxWindow, ConfirmationInGermanAnswersNoOnEscape)
{
    QString title;
    QStringList captions;
    QString defaultName;
    int result = 0;
    EXPECT_TRUE(guitest::onNextModal(
        [&] { result = ShowLocalizedMessage("Speichern?", MsgType::Confirmation, kYesNo, 0, 1); },
        [&](QWidget* w) {
            auto* form = qobject_cast<MessageForm*>(w);
            ASSERT_NE(form, nullptr);
            title = form->windowTitle();
            for (MsgButton b : {MsgButton::Yes, MsgButton::No})
                captions << form->button(b)->text();
            defaultName = form->defaultButton()->objectName();
            guitest::pressKey(form, Qt::Key_Escape);
        }));
    EXPECT_EQ(result, 7);
    EXPECT_EQ(title, "Bestätigen");
    EXPECT_EQ(captions, (QStringList{"&Ja", "&Nein"}));
    EXPECT_EQ(defaultName, "Yes");
}

TEST_F(MessageBoxWindow, ButtonsReturnTheirResultsPerLanguage)
{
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
        EXPECT_TRUE(guitest::onNextModal([&] { result = ShowLocalizedMessage("text", c.type, c.set, 0, c.language); },
                                         [&](QWidget* w) {
                                             auto* form = static_cast<MessageForm*>(w);
                                             title = form->windowTitle();
                                             caption = form->button(c.press)->text();
                                             form->button(c.press)->click();
                                         }));
        EXPECT_EQ(result, c.result) << c.title;
        EXPECT_EQ(title.toStdString(), c.title);
        EXPECT_EQ(caption.toStdString(), c.caption);
    }
}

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
    const int halfScreen = QGuiApplication::primaryScreen()->availableGeometry().width() / 2;
    std::unique_ptr<MessageForm> shortBox(CreateLocalizedMessageForm("Hi", MsgType::Information, kOkOnly, 0));
    std::unique_ptr<MessageForm> longBox(
        CreateLocalizedMessageForm(QString("word ").repeated(400), MsgType::Information, kOkOnly, 0));
    EXPECT_LE(longBox->messageLabel()->width(), halfScreen);
    EXPECT_GT(longBox->height(), shortBox->height() * 2);
    // The short box's button still has the minimum width of 50 dialog units.
    const QFontMetrics fm(shortBox->font());
    const int average = fm.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 52;
    EXPECT_GE(shortBox->button(MsgButton::OK)->width(), 50 * average / 4);
}

} // namespace
