#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <QVector>

// Texts, buttons and layout arithmetic of the localized message box; the
// dialog itself lives with the windows.

enum class MsgType { Warning = 0, Error = 1, Information = 2, Confirmation = 3, Custom = 4 };

// Buttons in set order; as bits of a ButtonSet, Yes is bit 0 and Help bit 10.
enum class MsgButton { Yes, No, OK, Cancel, Abort, Retry, Ignore, All, NoToAll, YesToAll, Help };
inline constexpr int kMsgButtonCount = 11;

using ButtonSet = unsigned;
constexpr ButtonSet ButtonBit(MsgButton b) { return 1u << static_cast<unsigned>(b); }
inline constexpr ButtonSet kYesNo = ButtonBit(MsgButton::Yes) | ButtonBit(MsgButton::No);
inline constexpr ButtonSet kOkOnly = ButtonBit(MsgButton::OK);

// Modal results.
enum ModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5,
                   mrYes = 6, mrNo = 7, mrAll = 8, mrNoToAll = 9, mrYesToAll = 10 };

// Language index 0 English, 1 German, 2 French, 3 Spanish, 4 Italian; others English.
int NormalizeMessageLanguage(int language);
// Window title; the custom type takes `applicationTitle`.
QString MessageTitle(MsgType type, int language, const QString& applicationTitle);
QString ButtonCaption(MsgButton button, int language);
// The control name of a button ("Yes", "NoToAll" ...).
QString ButtonName(MsgButton button);
int ButtonModalResult(MsgButton button);
QVector<MsgButton> ButtonsInSet(ButtonSet set);
// OK when in the set, else Yes, else Retry (which may be absent from the set).
MsgButton DefaultButton(ButtonSet set);
// Cancel when in the set, else No, else OK (which may be absent from the set).
MsgButton EscapeButton(ButtonSet set);

// `text` with a zero-width space in each stretch of more than
// kLongestUnbrokenRun characters where a line may not break: a box that wraps
// its text at word boundaries then wraps a long path or file name too,
// instead of cutting it off at its edge.
inline constexpr int kLongestUnbrokenRun = 30;
QString WithLineBreakChances(const QString& text);

// Font measurements in pixels and the sizes the layout needs.
struct MessageMetrics {
    int averageCharWidth = 7;   // width of "A".."Z" and "a".."z" divided by 52
    int charHeight = 14;
    QSize textSize;             // the message wrapped within half the screen width
    bool hasIcon = false;
    QVector<int> buttonWidths;  // each button's width (see ButtonWidth)
};

struct MessageLayout {
    QSize client;
    QRect icon;
    QRect text;
    QVector<QRect> buttons;
};

// Dialog units to pixels.
int HorzDialogUnits(int units, int averageCharWidth);
int VertDialogUnits(int units, int charHeight);
// A button's width: its caption's single-line width + 8, at least 50 horizontal units.
int ButtonWidth(int captionWidth, int averageCharWidth);
MessageLayout ComputeMessageLayout(const MessageMetrics& metrics);

// Measured caption widths, kept for the rest of the run (one per button and language).
class ButtonWidthCache {
public:
    static ButtonWidthCache& instance();
    // The cached width, or `measure()` stored on first use.
    template <typename Measure>
    int width(MsgButton button, int language, Measure measure)
    {
        int& slot = widths_[NormalizeMessageLanguage(language)][static_cast<int>(button)];
        if (slot < 0)
            slot = measure();
        return slot;
    }
    void clear();

private:
    ButtonWidthCache() { clear(); }
    int widths_[5][kMsgButtonCount];
};
