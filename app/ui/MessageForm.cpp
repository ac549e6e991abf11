/*
 * Builds the modal localized message box. It measures the dialog font and the message text and
 * passes those sizes to ComputeMessageLayout. It then places the icon, the word-wrapped label and
 * one push button per button in the set at the rectangles that layout returns, mirroring them for
 * right-to-left layouts. Each button ends the dialog with its modal result, except Help, which
 * opens a help page in the desktop browser. The ShowLocalized functions each pass their arguments
 * down to ShowLocalizedMessagePosHelp, which creates the form, sets help and position, runs it
 * with exec and deletes it.
 */
#include "MessageForm.h"

#include "RunSettings.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QUrl>

namespace {

QStyle::StandardPixmap iconFor(MsgType type)
{
    switch (type) {
    case MsgType::Warning: return QStyle::SP_MessageBoxWarning;
    case MsgType::Error: return QStyle::SP_MessageBoxCritical;
    case MsgType::Information: return QStyle::SP_MessageBoxInformation;
    case MsgType::Confirmation: return QStyle::SP_MessageBoxQuestion;
    default: return QStyle::SP_CustomBase;
    }
}

QRect availableScreen()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return screen->availableGeometry();
    // Without a primary screen, text wrapping and centring use a fixed 1024 by 768 area at the
    // origin.
    return QRect(0, 0, 1024, 768);
}

} // namespace

MessageForm::MessageForm(const QString& message, MsgType type, ButtonSet buttons, int language, QWidget* parent)
    : QDialog(parent)
{
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(QApplication::font("QMessageBox"));
    const QFontMetrics fm(font());

    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    MessageMetrics metrics;
    // Average width of the 52 letters, e.g. 364 pixels across all of them gives 7. qMax keeps it
    // at least 1 for very small fonts.
    metrics.averageCharWidth = qMax(1, fm.horizontalAdvance(letters) / 52);
    metrics.charHeight = fm.height();
    const QRect screen = availableScreen();
    // The same prepared text is both measured and shown, so the label gets the size that was
    // measured for it.
    const QString shown = WithLineBreakChances(message);
    metrics.textSize =
        fm.boundingRect(QRect(0, 0, screen.width() / 2, 0), Qt::TextWordWrap | Qt::AlignLeft, shown).size();
    metrics.hasIcon = type != MsgType::Custom;

    const QVector<MsgButton> inSet = ButtonsInSet(buttons);
    for (MsgButton b : inSet) {
        const QString caption = ButtonCaption(b, language);
        // The caption width is obtained through ButtonWidthCache, keyed by button and language.
        // The lambda measures the caption without its '&' mnemonic markers, which are not drawn.
        const int captionWidth = ButtonWidthCache::instance().width(b, language, [&] {
            QString shown = caption;
            shown.remove(QLatin1Char('&'));
            return fm.horizontalAdvance(shown);
        });
        metrics.buttonWidths << ButtonWidth(captionWidth, metrics.averageCharWidth);
    }
    const MessageLayout layout = ComputeMessageLayout(metrics);

    setWindowTitle(MessageTitle(type, language, AppSettings().applicationTitle));
    if (metrics.hasIcon) {
        icon_ = new QLabel(this);
        icon_->setObjectName(QStringLiteral("Image"));
        icon_->setPixmap(style()->standardIcon(iconFor(type)).pixmap(32, 32));
        QRect r = layout.icon;
        // Mirrors the icon across the client width. With a width of 400 and an icon spanning
        // 10..41, it moves to 358..389, keeping the same 10-pixel margin from the right edge.
        if (layoutDirection() == Qt::RightToLeft)
            r.moveLeft(layout.client.width() - r.right() - 1);
        icon_->setGeometry(r);
    }
    message_ = new QLabel(shown, this);
    message_->setObjectName(QStringLiteral("Message"));
    message_->setWordWrap(true);
    message_->setTextFormat(Qt::PlainText);
    QRect textRect = layout.text;
    if (layoutDirection() == Qt::RightToLeft)
        textRect.moveLeft(layout.client.width() - textRect.right() - 1);
    message_->setGeometry(textRect);

    const MsgButton def = DefaultButton(buttons);
    const MsgButton esc = EscapeButton(buttons);
    // layout.buttons was computed from buttonWidths in inSet order, so index i pairs each button
    // with its own rectangle.
    for (int i = 0; i < inSet.size(); ++i) {
        const MsgButton b = inSet[i];
        auto* button = new QPushButton(ButtonCaption(b, language), this);
        button->setObjectName(ButtonName(b));
        button->setGeometry(layout.buttons[i]);
        // With auto-default off, Enter triggers only the set default button, not whichever button
        // has focus.
        button->setAutoDefault(false);
        // Indexed by enum value, so button() finds it directly. Buttons not in the set stay null.
        buttons_[static_cast<int>(b)] = button;
        if (b == def) {
            button->setDefault(true);
            default_ = button;
        }
        if (b == esc)
            escape_ = button;
        if (b == MsgButton::Help)
            connect(button, &QPushButton::clicked, this, &MessageForm::showHelp);
        else
            connect(button, &QPushButton::clicked, this, [this, b] { done(ButtonModalResult(b)); });
    }
    setFixedSize(layout.client);
    // Centred on the available screen area. ShowLocalizedMessagePosHelp may move it afterwards.
    move(screen.center() - rect().center());
    if (default_)
        default_->setFocus();
}

QPushButton* MessageForm::button(MsgButton b) const
{
    return buttons_[static_cast<int>(b)];
}

void MessageForm::setHelp(int context, const QString& helpFile)
{
    helpContext_ = context;
    helpFile_ = helpFile;
}

void MessageForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // Only a box with a cancel button closes on Escape.
        if (escape_)
            escape_->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void MessageForm::reject()
{
    // The close box answers Cancel, as a closed dialog does.
    done(mrCancel);
}

void MessageForm::showHelp()
{
    // With no help file given, the default is the configured help path plus /contents.html. A
    // nonzero context becomes the URL fragment, e.g. context 42 gives #42.
    const QString file = helpFile_.isEmpty() ? AppSettings().helpFile + QStringLiteral("/contents.html") : helpFile_;
    QUrl url = QUrl::fromLocalFile(file);
    if (helpContext_ != 0)
        url.setFragment(QString::number(helpContext_));
    QDesktopServices::openUrl(url);
}

MessageForm* CreateLocalizedMessageForm(const QString& message, MsgType type, ButtonSet buttons, int language)
{
    // The box is parented to the active window, if there is one.
    return new MessageForm(message, type, buttons, language, QApplication::activeWindow());
}

int ShowLocalizedMessagePosHelp(const QString& message, MsgType type, ButtonSet buttons, int helpContext, int x,
                                int y, const QString& helpFile, int language)
{
    MessageForm* form = CreateLocalizedMessageForm(message, type, buttons, language);
    form->setHelp(helpContext, helpFile);
    // Each coordinate is applied separately. With x 100 and y -1, the left edge moves to 100 and
    // the vertical centring stays.
    if (x >= 0)
        form->move(x, form->y());
    if (y >= 0)
        form->move(form->x(), y);
    // exec blocks until done() is called, and returns the value passed to it. The form is deleted
    // only after that.
    const int result = form->exec();
    delete form;
    return result;
}

int ShowLocalizedMessagePos(const QString& message, MsgType type, ButtonSet buttons, int helpContext, int x, int y,
                            int language)
{
    return ShowLocalizedMessagePosHelp(message, type, buttons, helpContext, x, y, QString(), language);
}

int ShowLocalizedMessage(const QString& message, MsgType type, ButtonSet buttons, int helpContext, int language)
{
    return ShowLocalizedMessagePos(message, type, buttons, helpContext, -1, -1, language);
}

int ShowLocalizedNoticePos(const QString& message, int x, int y, int language)
{
    return ShowLocalizedMessagePos(message, MsgType::Custom, kOkOnly, 0, x, y, language);
}

int ShowLocalizedNotice(const QString& message, int language)
{
    return ShowLocalizedMessage(message, MsgType::Custom, kOkOnly, 0, language);
}
