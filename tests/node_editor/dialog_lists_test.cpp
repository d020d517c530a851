// The lists of the node's combos as the user opens them: the instruction type
// list of the edit dialog drops down at its combo as a window of its own above
// the dialog (not inside the node's card on the canvas behind it), the card's
// own combo drops its list at the combo on the canvas.

#include "edit_dialog_fixture.h"

#include "instruction_editor/instruction_editor.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGraphicsProxyWidget>
#include <QGraphicsView>
#include <QTabWidget>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

std::shared_ptr<Node> makeNode(const std::shared_ptr<Scene>& scene, const QString& title)
{
    auto node = std::make_shared<Node>(scene, title);
    node->nodeType = S("FLOWCHART");
    node->initUi({0}, {0});
    node->setupNodeContent(title, QString(), QString(), QString());
    return node;
}

void showTab(QWidget* window, const QString& text)
{
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>())
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == text)
                tabs->setCurrentIndex(i);
    QApplication::processEvents();
}

// The window Qt shows a combo's list in (the container around its view).
QWidget* listWindow(QComboBox* combo) { return combo->view()->window(); }

// Where a widget is drawn on the screen: a window by its own position; a
// widget inside a canvas card by where the card's proxy puts it in the view.
QRect onScreen(QWidget* widget, const QGraphicsView* canvas)
{
    QWidget* top = widget->window();
    const QRect inTop(widget->mapTo(top, QPoint(0, 0)), widget->size());
    QGraphicsProxyWidget* proxy = top->graphicsProxyWidget();
    if (!proxy)
        return inTop.translated(top->geometry().topLeft());
    if (!canvas)
        return {};
    const QRect inView = canvas->mapFromScene(proxy->mapToScene(QRectF(inTop))).boundingRect();
    return inView.translated(canvas->viewport()->mapToGlobal(QPoint(0, 0)));
}

// The list lies under its combo: its left edge at the combo's, and it covers
// the combo or starts right below it.
::testing::AssertionResult dropsAtItsCombo(const QRect& list, const QRect& combo)
{
    if (list.isEmpty())
        return ::testing::AssertionFailure() << "the list is not on the screen";
    const bool leftAligned = std::abs(list.left() - combo.left()) <= 2;
    const bool touches = list.adjusted(0, -2, 0, 2).intersects(combo);
    if (leftAligned && touches)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "list at " << list.x() << "," << list.y() << " " << list.width() << "x"
                                         << list.height() << ", combo at " << combo.x() << "," << combo.y() << " "
                                         << combo.width() << "x" << combo.height();
}

// ---- the instruction type list in the dialog --------------------------------

struct OpenCase {
    const char* name;
    const char* tab;
    std::function<void(QComboBox*)> open;
};

void PrintTo(const OpenCase& c, std::ostream* out) { *out << c.name; }

const OpenCase kOpenCases[] = {
    {"click, combinational", "组合逻辑指令", [](QComboBox* c) { QTest::mouseClick(c, Qt::LeftButton); }},
    {"Alt+Down, combinational", "组合逻辑指令",
     [](QComboBox* c) { QTest::keyClick(c, Qt::Key_Down, Qt::AltModifier); }},
    {"F4, combinational", "组合逻辑指令", [](QComboBox* c) { QTest::keyClick(c, Qt::Key_F4); }},
    {"click, sequential", "时序逻辑指令", [](QComboBox* c) { QTest::mouseClick(c, Qt::LeftButton); }},
};

class TypeListTest : public EditDialogFixture, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(TypeListTest, DropsAtItsComboAboveTheDialog)
{
    const OpenCase& c = GetParam();
    auto node = makeNode(scene, S("传送带"));
    // The card is on a canvas, as in the window: its content lives in the
    // card's graphics proxy.
    QGraphicsView canvas(scene->getFcScene());
    canvas.resize(900, 700);
    canvas.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
    ASSERT_NE(QDMNodeContentWidget::of(*node)->graphicsProxyWidget(), nullptr);

    NodeEditDialog* dialog = open(node);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    showTab(dialog, S(c.tab));
    QDMNodeContentWidget* content = QDMNodeContentWidget::existingOf(*node);
    InstructionEditor* editor = S(c.tab) == S("组合逻辑指令") ? content->getCombinationalEditor()
                                                            : content->getSequentialEditor();
    QComboBox* types = editor->typeCombo;
    ASSERT_TRUE(types->isVisible());
    ASSERT_EQ(types->window(), dialog);

    c.open(types);
    QWidget* list = listWindow(types);
    ASSERT_TRUE(list->isVisible()) << c.name;
    EXPECT_EQ(list->graphicsProxyWidget(), nullptr) << "drawn inside the node's card on the canvas";
    EXPECT_EQ(QApplication::activePopupWidget(), list) << "not a popup above the dialog";
    ASSERT_NE(list->windowHandle(), nullptr);
    EXPECT_TRUE(list->windowHandle()->isVisible());
    EXPECT_TRUE(dropsAtItsCombo(list->windowHandle()->geometry(), onScreen(types, &canvas)));

    // Picking an entry in the list changes the editor's type.
    const int before = types->currentIndex();
    QTest::keyClick(types->view(), Qt::Key_Down);
    QTest::keyClick(types->view(), Qt::Key_Return);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(types->currentIndex(), before + 1);
}

INSTANTIATE_TEST_SUITE_P(Ways, TypeListTest, ::testing::ValuesIn(kOpenCases),
                         [](const ::testing::TestParamInfo<OpenCase>& info) {
                             return std::to_string(info.index);
                         });

// ---- the card's own combo on the canvas ----------------------------------------

class CardListTest : public EditDialogFixture {};

TEST_F(CardListTest, DropsAtItsComboOnTheCanvas)
{
    auto node = makeNode(scene, S("传送带"));
    QDMNodeContentWidget* content = QDMNodeContentWidget::of(*node);
    QGraphicsView canvas(scene->getFcScene());
    canvas.resize(900, 700);
    canvas.show();
    canvas.centerOn(node->getGrNode());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
    auto* combo = content->findChild<QComboBox*>(QStringLiteral("panelNodeType"));
    ASSERT_NE(combo, nullptr);
    ASSERT_TRUE(combo->isVisible());

    combo->showPopup();
    QWidget* list = listWindow(combo);
    ASSERT_TRUE(list->isVisible());
    // Embedded in the card, it moves and zooms with the card.
    EXPECT_NE(list->graphicsProxyWidget(), nullptr);
    EXPECT_TRUE(dropsAtItsCombo(onScreen(list, &canvas), onScreen(combo, &canvas)));
    combo->hidePopup();
}

}  // namespace
