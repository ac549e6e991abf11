#pragma once

#include "MessageBoxLogic.h"

#include <QDialog>

class QLabel;
class QPushButton;

// The localized message box: its own title and button texts in five languages.
// Built anew for every box.
class MessageForm : public QDialog {
    Q_OBJECT
public:
    MessageForm(const QString& message, MsgType type, ButtonSet buttons, int language, QWidget* parent = nullptr);

    QLabel* messageLabel() const { return message_; }
    QLabel* iconLabel() const { return icon_; }
    QPushButton* button(MsgButton b) const;
    QPushButton* defaultButton() const { return default_; }
    void setHelp(int context, const QString& helpFile);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    void showHelp();

    QLabel* icon_ = nullptr;
    QLabel* message_ = nullptr;
    QPushButton* buttons_[kMsgButtonCount] = {};
    QPushButton* default_ = nullptr;
    QPushButton* escape_ = nullptr;
    int helpContext_ = 0;
    QString helpFile_;
};

// The built, not yet shown box.
MessageForm* CreateLocalizedMessageForm(const QString& message, MsgType type, ButtonSet buttons, int language);

// Show a box modally and return its modal result. X or Y of 0 or more place the
// left or top edge; both negative centre the box on the screen.
int ShowLocalizedMessagePosHelp(const QString& message, MsgType type, ButtonSet buttons, int helpContext, int x,
                                int y, const QString& helpFile, int language);
int ShowLocalizedMessagePos(const QString& message, MsgType type, ButtonSet buttons, int helpContext, int x, int y,
                            int language);
int ShowLocalizedMessage(const QString& message, MsgType type, ButtonSet buttons, int helpContext, int language);
int ShowLocalizedNoticePos(const QString& message, int x, int y, int language);
int ShowLocalizedNotice(const QString& message, int language);
