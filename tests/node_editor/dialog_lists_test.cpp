// The lists of the node's combos as the user opens them: the instruction type
// list of the edit dialog drops down at its combo as a window of its own above
// the dialog (not inside the node's card on the canvas behind it), the card's
// own combo drops its list (a menu) at the combo on the canvas, Escape in an open list
// closes only that list, and every list of the dialog, grabbed as drawn, has
// each row's text standing out from the row's background in each theme of the
// dialog's theme box.

#include "edit_dialog_fixture.h"

#include "support/drawn_list_rows.h"

#include "instruction_editor/instruction_editor.h"
#include "instruction_editor/record_page.h"
#include "support/event_wait.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGraphicsProxyWidget>
#include <QGraphicsView>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>

namespace {

using testsupport::expectRowsReadable;
using testsupport::listWindow;

QString S(const char* s) { return QString::fromUtf8(s); }

void showTab(QWidget* window, const QString& text)
{
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>())
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == text)
                tabs->setCurrentIndex(i);
    QApplication::processEvents();
}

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
    auto node = makeNode(S("传送带"));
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

// ---- the instruction type list's window ------------------------------------------

// Where the current type stands in the list when it is opened.
enum class CurrentRow { First, Middle, Last };

void PrintTo(CurrentRow row, std::ostream* out)
{
    *out << (row == CurrentRow::First ? "first" : row == CurrentRow::Middle ? "middle" : "last");
}

class TypeListWindowTest : public EditDialogFixture, public ::testing::WithParamInterface<CurrentRow> {};

// The sequential type list is longer than the 200 px its style sheet caps
// it at: its window is no taller than the list and its scroll arrows (no
// blank above or below), and the current type lies over the combo, wherever
// it stands in the list.
TEST_P(TypeListWindowTest, FitsTheListWithTheCurrentTypeOverTheCombo)
{
    auto node = makeNode(S("传送带"));
    NodeEditDialog* dialog = open(node);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    showTab(dialog, S("时序逻辑指令"));
    QComboBox* types = QDMNodeContentWidget::existingOf(*node)->getSequentialEditor()->typeCombo;
    const int last = types->count() - 1;
    types->setCurrentIndex(GetParam() == CurrentRow::First ? 0 : GetParam() == CurrentRow::Middle ? last / 2 : last);
    QApplication::processEvents();

    types->showPopup();
    QWidget* list = listWindow(types);
    ASSERT_TRUE(list->isVisible());
    QAbstractItemView* view = types->view();
    ASSERT_LT(view->maximumHeight(), types->count() * view->sizeHintForRow(0)) << "the list is not capped";
    int arrows = 0;
    for (QWidget* child : list->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child != view && child->isVisible())
            arrows += child->height();
    EXPECT_LE(list->height() - view->height() - arrows, 10) << "blank around the list: window " << list->height()
                                                             << ", list " << view->height() << ", arrows " << arrows;
    const QRect row = view->visualRect(view->currentIndex());
    const QRect currentRow(view->viewport()->mapToGlobal(row.topLeft()), row.size());
    const QRect combo(types->mapToGlobal(QPoint(0, 0)), types->size());
    EXPECT_TRUE(combo.contains(QPoint(combo.center().x(), currentRow.center().y())))
        << "current row at y " << currentRow.y() << ", combo at y " << combo.y();
    EXPECT_TRUE(types->screen()->availableGeometry().contains(list->geometry()));
    types->hidePopup();
}

INSTANTIATE_TEST_SUITE_P(Rows, TypeListWindowTest,
                         ::testing::Values(CurrentRow::First, CurrentRow::Middle, CurrentRow::Last));

// ---- the card's own combo on the canvas ----------------------------------------

class CardListTest : public EditDialogFixture {};

TEST_F(CardListTest, DropsAtItsComboOnTheCanvas)
{
    auto node = makeNode(S("传送带"));
    QDMNodeContentWidget* content = QDMNodeContentWidget::of(*node);
    QGraphicsView canvas(scene->getFcScene());
    canvas.resize(900, 700);
    canvas.show();
    canvas.centerOn(node->getGrNode());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
    auto* combo = content->findChild<QComboBox*>(QStringLiteral("panelNodeType"));
    ASSERT_NE(combo, nullptr);
    ASSERT_TRUE(combo->isVisible());

    // The card's combo lists its types in a menu, which runs until closed.
    bool shown = false;
    bool embedded = false;
    ::testing::AssertionResult drops = ::testing::AssertionFailure() << "no menu";
    QTimer look;
    int tries = 0;
    QObject::connect(&look, &QTimer::timeout, [&]() {
        auto* menu = combo->findChild<QMenu*>();
        if (!menu || !menu->isVisible()) {
            if (++tries > 200)
                look.stop();
            return;
        }
        look.stop();
        shown = true;
        // Embedded in the card, it moves and zooms with the card.
        embedded = menu->graphicsProxyWidget() != nullptr;
        drops = dropsAtItsCombo(onScreen(menu, &canvas), onScreen(combo, &canvas));
        menu->close();
    });
    look.start(10);
    combo->showPopup();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(embedded);
    EXPECT_TRUE(drops);
}

// ---- Escape in an open list ------------------------------------------------------

struct EscapeCase {
    const char* name;
    std::function<QComboBox*(NodeEditDialog*, InstructionEditor*)> list;
};

void PrintTo(const EscapeCase& c, std::ostream* out) { *out << c.name; }

const EscapeCase kEscapeCases[] = {
    {"the instruction type list", [](NodeEditDialog*, InstructionEditor* e) { return e->typeCombo; }},
    {"a page list (对象类型 of 等待)",
     [](NodeEditDialog*, InstructionEditor* e) {
         return qobject_cast<QComboBox*>(e->page(e->typeCombo->currentIndex())->fieldWidget(S("objectType")));
     }},
    {"the theme box", [](NodeEditDialog* d, InstructionEditor*) { return d->themeBox(); }},
};

class ListEscapeTest : public EditDialogFixture, public ::testing::WithParamInterface<EscapeCase> {};

// Escape while a list is open closes that list and nothing else; with no
// list open it is 取消's shortcut again. The key goes where X11 sends it, to
// the dialog's window (a list never takes the focus), and through the
// shortcut map as a real key does. 取消 answers its shortcut as an animated
// click: pressed at once, clicked a moment later.
TEST_P(ListEscapeTest, ClosesOnlyTheOpenList)
{
    auto node = makeNode(S("传送带"));
    NodeEditDialog* dialog = open(node);
    ASSERT_NE(dialog, nullptr);
    dialog->resize(1400, 860);   // the whole toolbar, the theme box included
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    showTab(dialog, S("时序逻辑指令"));
    InstructionEditor* editor = QDMNodeContentWidget::existingOf(*node)->getSequentialEditor();
    ASSERT_EQ(editor->typeCombo->currentText(), S("等待"));
    QComboBox* combo = GetParam().list(dialog, editor);
    ASSERT_NE(combo, nullptr);
    ASSERT_TRUE(combo->isVisible());
    const int chosen = combo->currentIndex();
    QSignalSpy cancelled(dialog->cancelButton(), &QPushButton::pressed);

    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_F4);
    QWidget* list = listWindow(combo);
    ASSERT_TRUE(list->isVisible());
    ASSERT_EQ(QApplication::activePopupWidget(), list);
    // As on a desktop, the dialog stays the active window while its list is
    // open (the offscreen platform's activation of the list is ignored).
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), dialog);
    QTest::keyClick(dialog->windowHandle(), Qt::Key_Escape);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(cancelled.count(), 0) << "Escape in the list pressed 取消";
    EXPECT_EQ(combo->currentIndex(), chosen);
    EXPECT_TRUE(dialog->isVisible());

    QTest::keyClick(dialog->windowHandle(), Qt::Key_Escape);
    EXPECT_EQ(cancelled.count(), 1) << "Escape is no longer 取消's shortcut";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog->isVisible(); }, testsupport::kEventWaitMs));
}

INSTANTIATE_TEST_SUITE_P(Lists, ListEscapeTest, ::testing::ValuesIn(kEscapeCases),
                         [](const ::testing::TestParamInfo<EscapeCase>& info) {
                             return std::to_string(info.index);
                         });

// ---- every list of the dialog, as drawn, in each theme --------------------------

class DialogListsTest : public EditDialogFixture, public ::testing::WithParamInterface<int> {};

TEST_P(DialogListsTest, EveryRowIsReadableAsDrawn)
{
    auto node = makeNode(S("传送带"));
    NodeEditDialog* dialog = open(node);
    ASSERT_NE(dialog, nullptr);
    // Wide enough for the whole toolbar, the theme box included.
    dialog->resize(1400, 860);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    dialog->themeBox()->setCurrentIndex(GetParam());
    const QString theme = dialog->themeBox()->currentText();

    QSet<QComboBox*> seen;
    const auto checkShownLists = [&](const QString& where) {
        for (QComboBox* combo : dialog->findChildren<QComboBox*>()) {
            if (!combo->isVisible() || combo->count() == 0 || seen.contains(combo))
                continue;
            seen.insert(combo);
            expectRowsReadable(combo, theme + S(" / ") + where);
        }
    };
    showTab(dialog, S("节点信息"));
    checkShownLists(S("节点信息"));
    showTab(dialog, S("数据管理"));
    QDMNodeContentWidget* content = QDMNodeContentWidget::existingOf(*node);
    const std::pair<const char*, InstructionEditor*> editors[] = {
        {"时序逻辑指令", content->getSequentialEditor()},
        {"组合逻辑指令", content->getCombinationalEditor()},
    };
    for (const auto& [tab, editor] : editors) {
        showTab(dialog, S(tab));
        for (int type = 0; type < editor->typeCombo->count(); ++type) {
            editor->typeCombo->setCurrentIndex(type);
            QApplication::processEvents();
            checkShownLists(S(tab) + S(" / ") + editor->typeCombo->currentText());
        }
    }
    EXPECT_GT(seen.size(), 40);
}

// Every entry of the theme box: following the node's colours and the presets.
INSTANTIATE_TEST_SUITE_P(Themes, DialogListsTest, ::testing::Range(0, 7));

}  // namespace
