/*
 * Turns a message type, a button set and a language index into titles, captions, control names and
 * modal results through fixed tables indexed by language and by enum value. It also computes the
 * pixel layout of the box from font metrics expressed in dialog units. Callers measure the
 * captions (ButtonWidth, cached in ButtonWidthCache) and the wrapped text, fill MessageMetrics,
 * and ComputeMessageLayout places the icon, the text and a centred row of buttons.
 */
#include "MessageBoxLogic.h"

#include <QTextBoundaryFinder>

namespace {

// Rows follow NormalizeMessageLanguage's order; columns follow MsgType up to Confirmation, since
// Custom never reaches this table.
const char* const kTitles[5][4] = {
    {"Warning", "Error", "Information", "Confirm"},
    {"Warnung", "Fehler", "Informationen", "Bestätigen"},
    {"Avertissement", "Erreur", "Information", "Confirmation"},
    {"Alerta", "Error", "Información", "Confirmar"},
    {"Avviso", "Errore", "Le informazioni", "Conferma"},
};

// Columns follow MsgButton order, and '&' marks the accelerator letter. The strings are UTF-8 and
// are decoded as such.
const char* const kButtons[5][kMsgButtonCount] = {
    {"&Yes", "&No", "OK", "Cancel", "&Abort", "&Retry", "&Ignore", "&All", "N&o to All", "Yes to &All", "&Help"},
    {"&Ja", "&Nein", "OK", "Abbrechen", "&Abbruch", "&Wiederholung", "&Ignorieren", "&Alles", "N&icht zu allem",
     "Ja zu &allem", "&Hilfe"},
    {"&Oui", "&Non", "OK", "Annuler", "&Arrêt", "&Relance", "&Ignorent", "&Tout", "N&on A Tout", "Oui A &Tout",
     "&Aide"},
    {"&Sí", "&No", "Autorización", "Cancelan", "&Aborto", "&Recomprobación", "&No hacen caso", "&Todo",
     "N&o a todo", "Sí a &todo", "&Ayuda"},
    {"&Sì", "&No", "OK", "Annullano", "&Terminazione", "&Altra prova", "&Ignorano", "&Tutto", "N&o a tutto",
     "Sì a &tutto", "&Aiuto"},
};

const char* const kNames[kMsgButtonCount] = {"Yes", "No", "OK", "Cancel", "Abort", "Retry",
                                              "Ignore", "All", "NoToAll", "YesToAll", "Help"};
// Parallel to MsgButton; Help has no modal result of its own and gives mrNone.
const int kResults[kMsgButtonCount] = {mrYes, mrNo, mrOk, mrCancel, mrAbort, mrRetry,
                                       mrIgnore, mrAll, mrNoToAll, mrYesToAll, mrNone};

bool inSet(ButtonSet set, MsgButton b) { return (set & ButtonBit(b)) != 0; }

} // namespace

int NormalizeMessageLanguage(int language)
{
    return language >= 0 && language <= 4 ? language : 0;
}

QString MessageTitle(MsgType type, int language, const QString& applicationTitle)
{
    if (type == MsgType::Custom)
        return applicationTitle;
    return QString::fromUtf8(kTitles[NormalizeMessageLanguage(language)][static_cast<int>(type)]);
}

QString ButtonCaption(MsgButton button, int language)
{
    return QString::fromUtf8(kButtons[NormalizeMessageLanguage(language)][static_cast<int>(button)]);
}

QString ButtonName(MsgButton button)
{
    return QString::fromLatin1(kNames[static_cast<int>(button)]);
}

int ButtonModalResult(MsgButton button)
{
    return kResults[static_cast<int>(button)];
}

QVector<MsgButton> ButtonsInSet(ButtonSet set)
{
    QVector<MsgButton> out;
    // Buttons come out in enum order whatever bits are set, and bits above Help are ignored:
    // kYesNo gives Yes, No.
    for (int i = 0; i < kMsgButtonCount; ++i)
        if (inSet(set, static_cast<MsgButton>(i)))
            out << static_cast<MsgButton>(i);
    return out;
}

MsgButton DefaultButton(ButtonSet set)
{
    if (inSet(set, MsgButton::OK))
        return MsgButton::OK;
    if (inSet(set, MsgButton::Yes))
        return MsgButton::Yes;
    return MsgButton::Retry;
}

MsgButton EscapeButton(ButtonSet set)
{
    if (inSet(set, MsgButton::Cancel))
        return MsgButton::Cancel;
    if (inSet(set, MsgButton::No))
        return MsgButton::No;
    return MsgButton::OK;
}

QString WithLineBreakChances(const QString& text)
{
    QTextBoundaryFinder lines(QTextBoundaryFinder::Line, text);
    QString shown;
    // Leaves room for one inserted character per kLongestUnbrokenRun characters.
    shown.reserve(text.size() + text.size() / kLongestUnbrokenRun);
    // run counts the characters since the last line-break opportunity. With none at all, a
    // 40-character path gets one zero-width space, before index 30; a low surrogate or mark there
    // defers it to the next allowed character.
    int run = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        lines.setPosition(i);
        if (lines.isAtBoundary())
            run = 0;
        // Never inside a character's surrogate pair or before its marks.
        else if (run >= kLongestUnbrokenRun && !text[i].isLowSurrogate() && !text[i].isMark()) {
            shown += QChar(0x200B);
            run = 0;
        }
        shown += text[i];
        ++run;
    }
    return shown;
}

int HorzDialogUnits(int units, int averageCharWidth)
{
    // The horizontal unit is a quarter of the average width and the vertical unit an eighth of the
    // height. Multiplying first truncates only once: 50 units at width 7 give 87.
    return units * averageCharWidth / 4;
}

int VertDialogUnits(int units, int charHeight)
{
    return units * charHeight / 8;
}

int ButtonWidth(int captionWidth, int averageCharWidth)
{
    // A caption 60 px wide at width 7 gives max(87, 68) = 87.
    return qMax(HorzDialogUnits(50, averageCharWidth), captionWidth + 8);
}

MessageLayout ComputeMessageLayout(const MessageMetrics& m)
{
    // With the default metrics (7, 14) these come to 14, 17, 14, 17, 24 and 7 pixels.
    const int hMargin = HorzDialogUnits(8, m.averageCharWidth);
    const int hSpacing = HorzDialogUnits(10, m.averageCharWidth);
    const int vMargin = VertDialogUnits(8, m.charHeight);
    const int vSpacing = VertDialogUnits(10, m.charHeight);
    const int buttonHeight = VertDialogUnits(14, m.charHeight);
    const int buttonGap = HorzDialogUnits(4, m.averageCharWidth);
    constexpr int kIconSize = 32;

    int areaWidth = m.textSize.width();
    int areaHeight = m.textSize.height();
    if (m.hasIcon) {
        areaWidth += kIconSize + hSpacing;
        areaHeight = qMax(areaHeight, kIconSize);
    }
    int buttonsWidth = 0;
    for (int w : m.buttonWidths)
        buttonsWidth += w;
    if (!m.buttonWidths.isEmpty())
        buttonsWidth += buttonGap * (m.buttonWidths.size() - 1);

    MessageLayout layout;
    // Example: a 200×40 text with an icon and two 87-px buttons gives an area of 249×40, a button
    // row of 181 and a client of 277×109.
    layout.client = QSize(qMax(areaWidth, buttonsWidth) + 2 * hMargin,
                          areaHeight + vSpacing + buttonHeight + 2 * vMargin);
    int textLeft = hMargin;
    if (m.hasIcon) {
        layout.icon = QRect(hMargin, vMargin, kIconSize, kIconSize);
        textLeft += kIconSize + hSpacing;
    }
    // Text and icon share the top margin; the text is not centred against the icon.
    layout.text = QRect(textLeft, vMargin, m.textSize.width(), m.textSize.height());
    // Centres the row: in that example x starts at 48, and y is 40 + 17 + 14 = 71.
    int x = (layout.client.width() - buttonsWidth) / 2;
    const int y = areaHeight + vSpacing + vMargin;
    for (int w : m.buttonWidths) {
        layout.buttons << QRect(x, y, w, buttonHeight);
        x += w + buttonGap;
    }
    return layout;
}

ButtonWidthCache& ButtonWidthCache::instance()
{
    static ButtonWidthCache cache;
    return cache;
}

void ButtonWidthCache::clear()
{
    // -1 marks a slot not yet measured, so width() calls measure() for it; the constructor starts
    // with every slot in that state.
    for (auto& row : widths_)
        for (int& w : row)
            w = -1;
}
