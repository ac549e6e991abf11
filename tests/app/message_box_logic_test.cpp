/*
 * Checks the message box's logic without a window. It covers title and caption lookup by language
 * index, with English for an index that has no table and the caller's own title for a custom box.
 * It covers button sets held as bit masks, with their order and their default and escape buttons.
 * It also covers the dialog-unit layout of icon, text and buttons, and the cache of measured
 * button widths. The width cache is one shared instance, so its test clears it before and after
 * use to leave nothing behind for other tests.
 */
#include "MessageBoxLogic.h"

#include <gtest/gtest.h>

namespace {

TEST(MessageBoxTexts, TitlesAndButtonsPerLanguage)
{
    EXPECT_EQ(MessageTitle(MsgType::Confirmation, 1, "App"), "Bestätigen");
    EXPECT_EQ(MessageTitle(MsgType::Information, 4, "App"), "Le informazioni");
    EXPECT_EQ(MessageTitle(MsgType::Warning, 7, "App"), "Warning");  // unknown index: English
    EXPECT_EQ(MessageTitle(MsgType::Custom, 2, "Tarnwell Quillon"), "Tarnwell Quillon");
    EXPECT_EQ(ButtonCaption(MsgButton::OK, 3), "Autorización");
    EXPECT_EQ(ButtonCaption(MsgButton::NoToAll, 2), "N&on A Tout");
    EXPECT_EQ(ButtonCaption(MsgButton::Yes, 7), "&Yes");
    EXPECT_EQ(ButtonName(MsgButton::YesToAll), "YesToAll");
}

TEST(MessageBoxButtons, SetOrderDefaultAndEscape)
{
    // The set constants are plain masks: 3 sets the two lowest bits and 4 the third, and ORing in
    // ButtonBit values builds other sets.
    EXPECT_EQ(kYesNo, 3u);
    EXPECT_EQ(kOkOnly, 4u);
    // With n buttons, (1 << n) - 1 sets the n low bits, one per button, and ButtonsInSet must
    // return each of them in bit order.
    const ButtonSet all = (1u << kMsgButtonCount) - 1;
    const QVector<MsgButton> order = ButtonsInSet(all);
    ASSERT_EQ(order.size(), kMsgButtonCount);
    EXPECT_EQ(order.first(), MsgButton::Yes);
    EXPECT_EQ(order.last(), MsgButton::Help);

    const struct {
        ButtonSet set;
        MsgButton def;
        MsgButton esc;
    } cases[] = {
        {kYesNo, MsgButton::Yes, MsgButton::No},
        {kOkOnly, MsgButton::OK, MsgButton::OK},
        {kOkOnly | ButtonBit(MsgButton::Cancel), MsgButton::OK, MsgButton::Cancel},
        {kYesNo | ButtonBit(MsgButton::Cancel), MsgButton::Yes, MsgButton::Cancel},
        {ButtonBit(MsgButton::Abort) | ButtonBit(MsgButton::Retry), MsgButton::Retry, MsgButton::OK},
    };
    // Cancel takes the escape over No and OK. Abort with Retry expects Retry as default and OK as
    // escape, though OK is not in that set.
    for (const auto& c : cases) {
        EXPECT_EQ(DefaultButton(c.set), c.def) << c.set;
        EXPECT_EQ(EscapeButton(c.set), c.esc) << c.set;
    }
    EXPECT_EQ(ButtonModalResult(MsgButton::Yes), 6);
    EXPECT_EQ(ButtonModalResult(MsgButton::No), 7);
    EXPECT_EQ(ButtonModalResult(MsgButton::Cancel), 2);
}

TEST(MessageBoxLayout, DialogUnitArithmetic)
{
    // Average width 8, height 16: a horizontal unit is 2 px, a vertical unit 2 px.
    EXPECT_EQ(ButtonWidth(20, 8), 100);   // short caption: the 50-unit minimum
    EXPECT_EQ(ButtonWidth(120, 8), 128);  // long caption: its width + 8

    MessageMetrics m;
    m.averageCharWidth = 8;
    m.charHeight = 16;
    m.textSize = QSize(200, 20);
    m.hasIcon = true;
    m.buttonWidths = {100, 100};
    const MessageLayout l = ComputeMessageLayout(m);
    // Text area 32 + 20 + 200 wide and at least 32 high; margins 16; spacing 20; button 28 high.
    EXPECT_EQ(l.client, QSize(252 + 32, 32 + 20 + 28 + 32));
    // The icon sits at the 16 px margin, and the text starts after it and the 20 px spacing, at 16
    // + 32 + 20 = 68.
    EXPECT_EQ(l.icon, QRect(16, 16, 32, 32));
    EXPECT_EQ(l.text, QRect(16 + 32 + 20, 16, 200, 20));
    ASSERT_EQ(l.buttons.size(), 2);
    // Buttons (208 wide with their 8 px gap) centred under the text.
    EXPECT_EQ(l.buttons[0], QRect((284 - 208) / 2, 32 + 20 + 16, 100, 28));
    // QRect::right() is left + width - 1, so + 1 reaches the next pixel and + 8 is the gap between
    // buttons.
    EXPECT_EQ(l.buttons[1].left(), l.buttons[0].right() + 1 + 8);

    // Without an icon and with buttons wider than the text, the buttons set the width.
    m.hasIcon = false;
    m.textSize = QSize(50, 40);
    const MessageLayout narrow = ComputeMessageLayout(m);
    EXPECT_EQ(narrow.client.width(), 208 + 32);
    EXPECT_EQ(narrow.client.height(), 40 + 20 + 28 + 32);
    // Buttons as wide as the whole text area start right at the left margin.
    EXPECT_EQ(narrow.buttons[0].left(), 16);
}

TEST(MessageBoxLayout, WidthCacheMeasuresOncePerButtonAndLanguage)
{
    ButtonWidthCache& cache = ButtonWidthCache::instance();
    cache.clear();
    int measured = 0;
    // Each call to measure returns a new width, 41 and then 42, so a repeated 41 shows the cache
    // answered without measuring again.
    auto measure = [&] { return 40 + ++measured; };
    EXPECT_EQ(cache.width(MsgButton::Yes, 0, measure), 41);
    EXPECT_EQ(cache.width(MsgButton::Yes, 0, measure), 41);
    EXPECT_EQ(cache.width(MsgButton::Yes, 1, measure), 42);
    EXPECT_EQ(measured, 2);
    cache.clear();
}

} // namespace
