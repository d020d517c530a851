/*
 * Puts a NodeEditorTitleBar on a frameless dialog and checks its look, its colours and its answers
 * to the mouse. The fixture builds a new dialog and bar for each test. Drags are sent as hand-made
 * mouse events with chosen global positions, while clicks on the bar and its buttons go through
 * QTest. The bar moves the dialog itself during a drag, but for minimising, maximising and closing
 * it just sends a signal. The owner answers with setMaximized, which changes the button's sign and
 * stops dragging until it is set back.
 */
#include "graph/node_editor_title_bar.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

class TitleBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dialog.setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
        dialog.resize(600, 400);
        dialog.move(100, 100);
        // The dialog owns the bar as its child and deletes it, so the fixture holds a plain
        // pointer and needs no TearDown.
        bar = new NodeEditorTitleBar(&dialog);
        bar->resize(600, NodeEditorTitleBar::kHeight);
        dialog.show();
    }

    // Sends a mouse event at a bar position with an explicit global position,
    // so that the drag arithmetic does not depend on the window manager.
    void mouse(QEvent::Type type, QPoint global, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        // The local position is (20, 10) in each of these events and the global one alone changes,
        // so a drag has to be worked out from global positions.
        QMouseEvent event(type, QPointF(20, 10), QPointF(global), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(bar, &event);
    }
    void dragBy(QPoint from, QPoint delta)
    {
        mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        // This is how Qt reports a move during a drag: no button caused the event, but the left
        // one is held.
        mouse(QEvent::MouseMove, from + delta, Qt::NoButton, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, from + delta, Qt::LeftButton, Qt::NoButton);
    }

    QDialog dialog;
    NodeEditorTitleBar* bar = nullptr;
};

} // namespace

TEST_F(TitleBarTest, StartsWithItsLayoutButtonsAndDarkColours)
{
    EXPECT_EQ(bar->parentWidget(), &dialog);
    // Written as a number and not as kHeight, so that a change of the constant shows up here.
    // Equal minimum and maximum keep a layout from changing the height.
    EXPECT_EQ(bar->height(), 36);
    EXPECT_EQ(bar->minimumHeight(), 36);
    EXPECT_EQ(bar->maximumHeight(), 36);
    EXPECT_EQ(bar->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    EXPECT_TRUE(bar->testAttribute(Qt::WA_OpaquePaintEvent));
    EXPECT_EQ(bar->minimizeButton()->text(), QString(QChar(0x2500)));
    EXPECT_EQ(bar->maximizeButton()->text(), QString(QChar(0x25A1)));
    EXPECT_EQ(bar->closeButton()->text(), QString(QChar(0x2715)));
    for (QPushButton* button : {bar->minimizeButton(), bar->maximizeButton(), bar->closeButton()}) {
        EXPECT_EQ(button->size(), QSize(36, 28));
        EXPECT_TRUE(button->isFlat());
    }
    EXPECT_EQ(bar->getBackgroundColor(), QColor("#313131"));
    EXPECT_EQ(bar->getTextColor(), QColor(Qt::white));
    EXPECT_EQ(bar->getHoverColor(), QColor("#505050"));
    EXPECT_EQ(bar->getCloseHoverColor(), QColor("#C42B1C"));
    // The sheet is compared as a whole, spaces included. The colours are in lower case because
    // QColor::name() writes them so.
    EXPECT_EQ(bar->styleSheet(),
              QStringLiteral("QLabel {  color: #ffffff;  font-size: 10pt;  font-weight: bold;  background: transparent;}"
                             "QPushButton {  color: #ffffff;  background: transparent;  border: none;  font-size: 13px;}"
                             "QPushButton:hover {  background-color: #505050;  border-radius: 4px;}"));
    // The close button has a sheet of its own, which takes precedence over the bar's and gives it
    // another hover colour.
    EXPECT_EQ(bar->closeButton()->styleSheet(),
              QStringLiteral("QPushButton {  color: #ffffff;  background: transparent;  border: none;  font-size: 13px;}"
                             "QPushButton:hover {  background-color: #c42b1c;  border-radius: 4px;  color: white;}"));

    bar->setTitle(QStringLiteral("节点编辑"));
    EXPECT_EQ(bar->titleLabel()->text(), QStringLiteral("节点编辑"));
}

TEST_F(TitleBarTest, SetColorsPicksTextAndHoverFromTheBackgroundsLightness)
{
    struct Case {
        QColor background;
        QColor text;
        QColor expectedText;
        QColor expectedHover;
    };
    // An invalid QColor() leaves the choice of text colour to the bar. Grey 128 still counts as
    // dark and gets white text and a lighter hover colour; 129 counts as light and gets #1E1E1E
    // and a darker one. A text colour that is given is used as it is and has no say in the hover
    // colour.
    const Case cases[] = {
        {QColor("#202020"), QColor(), QColor(Qt::white), QColor("#202020").lighter(150)},
        {QColor("#E0E0E0"), QColor(), QColor("#1E1E1E"), QColor("#E0E0E0").darker(120)},
        {QColor("#E0E0E0"), QColor("#FF0000"), QColor("#FF0000"), QColor("#E0E0E0").darker(120)},
        {QColor("#202020"), QColor("#101010"), QColor("#101010"), QColor("#202020").lighter(150)},
        {QColor(128, 128, 128), QColor(), QColor(Qt::white), QColor(128, 128, 128).lighter(150)},   // lightness 128
        {QColor(129, 129, 129), QColor(), QColor("#1E1E1E"), QColor(129, 129, 129).darker(120)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.background.name().toStdString() + " " + c.text.name().toStdString());
        bar->setColors(c.background, c.text);
        EXPECT_EQ(bar->getBackgroundColor(), c.background);
        EXPECT_EQ(bar->getTextColor(), c.expectedText);
        EXPECT_EQ(bar->getHoverColor(), c.expectedHover);
        EXPECT_EQ(bar->getCloseHoverColor(), QColor("#C42B1C"));
        EXPECT_TRUE(bar->styleSheet().contains("color: " + c.expectedText.name() + ";"));
        EXPECT_TRUE(bar->styleSheet().contains("background-color: " + c.expectedHover.name() + ";"));
    }
}

TEST_F(TitleBarTest, PaintsItsBackground)
{
    bar->setColors(QColor("#336699"), QColor());
    const QImage image = bar->grab().toImage();
    EXPECT_EQ(QColor(image.pixel(2, 2)), QColor("#336699"));
}

TEST_F(TitleBarTest, DragMovesTheDialogUnlessMaximised)
{
    // Positions are compared with where the dialog really is, as a window system need not honour
    // the move in SetUp.
    const QPoint start = dialog.pos();
    dragBy(QPoint(300, 200), QPoint(40, 25));
    EXPECT_EQ(dialog.pos(), start + QPoint(40, 25));
    EXPECT_FALSE(bar->isDragging());

    bar->setMaximized(true);
    EXPECT_EQ(bar->maximizeButton()->text(), QString(QChar(0x2750)));
    const QPoint still = dialog.pos();
    dragBy(QPoint(300, 200), QPoint(70, 70));
    EXPECT_EQ(dialog.pos(), still);

    bar->setMaximized(false);
    EXPECT_EQ(bar->maximizeButton()->text(), QString(QChar(0x25A1)));
    dragBy(QPoint(300, 200), QPoint(-10, 5));
    EXPECT_EQ(dialog.pos(), still + QPoint(-10, 5));

    // A right press does not start a drag.
    const QPoint here = dialog.pos();
    mouse(QEvent::MouseButtonPress, QPoint(300, 200), Qt::RightButton, Qt::RightButton);
    mouse(QEvent::MouseMove, QPoint(350, 260), Qt::NoButton, Qt::RightButton);
    EXPECT_EQ(dialog.pos(), here);
}

TEST_F(TitleBarTest, DoubleClickAndButtonsOnlySignal)
{
    QSignalSpy minimize(bar, &NodeEditorTitleBar::minimizeRequested);
    QSignalSpy maximize(bar, &NodeEditorTitleBar::maximizeRequested);
    QSignalSpy close(bar, &NodeEditorTitleBar::closeRequested);

    QTest::mouseDClick(bar, Qt::RightButton, Qt::NoModifier, QPoint(20, 10));
    EXPECT_EQ(maximize.count(), 0);
    QTest::mouseDClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    EXPECT_EQ(maximize.count(), 1);
    EXPECT_FALSE(bar->isMaximized());   // only the owner decides

    QTest::mouseClick(bar->closeButton(), Qt::LeftButton);
    EXPECT_EQ(close.count(), 1);
    EXPECT_EQ(minimize.count(), 0);
    EXPECT_EQ(maximize.count(), 1);
    EXPECT_TRUE(dialog.isVisible());

    QTest::mouseClick(bar->minimizeButton(), Qt::LeftButton);
    // This brings the count to 2, because the left double click above already sent the signal
    // once.
    QTest::mouseClick(bar->maximizeButton(), Qt::LeftButton);
    EXPECT_EQ(minimize.count(), 1);
    EXPECT_EQ(maximize.count(), 2);
    EXPECT_EQ(close.count(), 1);
}
