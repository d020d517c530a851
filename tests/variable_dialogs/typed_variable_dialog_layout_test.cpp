// How the variable manager lays out its rows: as a page beside the main
// window's docks, narrow, every field and button stays whole and in view,
// its rows wrapping; as a window of its own, at the sizes it opens with, its
// fields stand on one line and its buttons on another.
#include "variable_dialogs/typed_variable_dialog.h"

#include "dialogs_fixture.h"
#include "support/case_name.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

namespace {

// A view of the manager as the user opens it, and the controls it shows.
struct ManagerView {
    const char* name;
    TypedVariableDialog::Mode mode;
    std::function<void(TypedVariableDialog&)> open;
    std::vector<const char*> buttons;
    std::function<std::vector<QWidget*>(const TypedVariableDialog&)> fields;
};

void PrintTo(const ManagerView& c, std::ostream* out) { testsupport::printCaseName(out, c.name); }

const std::vector<const char*> kRowButtons = {"🔄 刷新",  "➕ 添加",  "✏️ 编辑", "☑️ 选择",
                                              "🗑️ 删除", "🏷️ 别名", "📝 设值"};

std::vector<const char*> choosingButtons()
{
    return {"🔄 刷新", "➕ 添加", "✏️ 编辑", "❌ 取消选择", "🗸 全选", "🗴 取消全选", "🗑️ 删除", "🏷️ 别名", "📝 设值"};
}

std::vector<QWidget*> tableFields(const TypedVariableDialog& d)
{
    std::vector<QWidget*> fields = {d.search(), d.typeFilter(), d.usageFilter(), d.table()};
    if (d.scopeFilter())
        fields.push_back(d.scopeFilter());
    return fields;
}

const ManagerView kViews[] = {
    {"variable table", TypedVariableDialog::GlobalMode, [](TypedVariableDialog& d) { d.showTypeListView(); },
     kRowButtons, tableFields},
    {"variable table choosing", TypedVariableDialog::GlobalMode,
     [](TypedVariableDialog& d) {
         d.showTypeListView();
         d.button(QStringLiteral("☑️ 选择"))->click();
     },
     choosingButtons(), tableFields},
    {"overview", TypedVariableDialog::GlobalMode, [](TypedVariableDialog& d) { d.showOverviewView(); },
     {"🔄 刷新统计"},
     [](const TypedVariableDialog& d) {
         return std::vector<QWidget*>{d.types(), d.overviewScopeFilter(), d.overviewUsageFilter(), d.tree()};
     }},
    {"all variables", TypedVariableDialog::GlobalMode, [](TypedVariableDialog& d) { d.showAllGlobalVariablesView(); },
     {"🔄 刷新列表"}, [](const TypedVariableDialog& d) { return std::vector<QWidget*>{d.allTable()}; }},
    {"node variables", TypedVariableDialog::NodeMode, [](TypedVariableDialog&) {}, kRowButtons, tableFields},
};

bool choosing(const ManagerView& view) { return view.buttons.size() > kRowButtons.size(); }

std::string describe(const QWidget* control)
{
    std::string name = control->metaObject()->className();
    if (const auto* button = qobject_cast<const QPushButton*>(control))
        name += " " + button->text().toStdString();
    return name;
}

QRect placeIn(const QWidget* widget, const QWidget* top)
{
    return {widget->mapTo(top, QPoint(0, 0)), widget->size()};
}

// The part of top where a widget can be seen: the rectangles of the widgets
// that hold it, each cutting the next.
QRect visibleArea(const QWidget* widget, const QWidget* top)
{
    QRect area = top->rect();
    for (const QWidget* up = widget->parentWidget(); up && up != top; up = up->parentWidget())
        area &= placeIn(up, top);
    return area;
}

class ManagerViewTest : public VariableDialogsTest, public ::testing::WithParamInterface<ManagerView> {
protected:
    void SetUp() override
    {
        VariableDialogsTest::SetUp();
        for (int index = 0; index < 3; ++index)
            add("G", index);
    }
    std::unique_ptr<TypedVariableDialog> make(QWidget* parent)
    {
        auto dialog = std::make_unique<TypedVariableDialog>(GetParam().mode, parent);
        dialog->setUserDialogs(answers);
        dialog->setCurrentNode(GetParam().mode == TypedVariableDialog::NodeMode ? QStringLiteral("7") : QString());
        return dialog;
    }
    // The view's buttons and fields, each of them found.
    std::vector<QWidget*> controls(const TypedVariableDialog& dialog)
    {
        std::vector<QWidget*> found = GetParam().fields(dialog);
        for (const char* text : GetParam().buttons) {
            QPushButton* button = dialog.button(QString::fromUtf8(text));
            EXPECT_NE(button, nullptr) << text;
            if (button)
                found.push_back(button);
        }
        return found;
    }
};

// Beside the main window's docks the page gets little width: at its own
// minimum, at the 318 px a 1024 x 768 screen leaves it and a little wider,
// each control of the view is shown, whole, and clear of the others.
TEST_P(ManagerViewTest, AsANarrowPageShowsEveryControlWhole)
{
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    std::unique_ptr<TypedVariableDialog> page = make(&host);
    page->useAsPage();
    layout->addWidget(page.get());
    host.resize(600, 620);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    GetParam().open(*page);
    const std::vector<QWidget*> shown = controls(*page);
    for (const int width : {page->minimumSizeHint().width(), 318, 420}) {
        SCOPED_TRACE(width);
        host.resize(width, 620);
        QApplication::processEvents();
        ASSERT_EQ(page->width(), width) << "the page can be this narrow";
        for (size_t i = 0; i < shown.size(); ++i) {
            QWidget* control = shown[i];
            const std::string name = describe(control);
            ASSERT_TRUE(control->isVisible()) << name;
            const QRect place = placeIn(control, page.get());
            EXPECT_TRUE(visibleArea(control, page.get()).contains(place))
                << name << " at " << place.x() << "," << place.y() << " " << place.width() << "x" << place.height();
            for (size_t j = 0; j < i; ++j)
                EXPECT_FALSE(place.intersects(placeIn(shown[j], page.get())))
                    << name << " lies over " << describe(shown[j]);
        }
    }
}

// A window of its own, at the size it opens with and at its least: the
// fields above the table stand on one line (at the opening size the search
// field as wide as it may be) and the buttons below it on another; the
// overview's type list keeps its width. (While choosing, two more buttons show, which at the
// least width go on a second line instead of past the window's edge.)
TEST_P(ManagerViewTest, AsAWindowKeepsItsRowsOnOneLine)
{
    std::unique_ptr<TypedVariableDialog> dialog = make(nullptr);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    GetParam().open(*dialog);
    std::vector<QSize> sizes = {QSize(1000, 600)};
    if (!choosing(GetParam()))
        sizes.push_back(QSize(700, 420));
    for (const QSize size : sizes) {
        SCOPED_TRACE(size.width());
        dialog->resize(size);
        QApplication::processEvents();
        ASSERT_EQ(dialog->size(), size);
        const auto middle = [&](const QWidget* w) { return placeIn(w, dialog.get()).center().y(); };
        if (dialog->table()->isVisible()) {
            std::vector<QWidget*> fields = {dialog->search(), dialog->typeFilter(), dialog->usageFilter(),
                                            dialog->button(QStringLiteral("🔄 刷新"))};
            if (dialog->scopeFilter())
                fields.push_back(dialog->scopeFilter());
            for (QWidget* field : fields)
                EXPECT_NEAR(middle(field), middle(dialog->search()), 1) << field->metaObject()->className();
            if (size.width() == 1000) {
                EXPECT_EQ(dialog->search()->width(), 200);
            }
            const QPushButton* first = dialog->button(QStringLiteral("➕ 添加"));
            for (const char* text : GetParam().buttons) {
                if (const QPushButton* button = dialog->button(QString::fromUtf8(text)); button != fields[3]) {
                    EXPECT_NEAR(middle(button), middle(first), 1) << text;
                }
            }
        }
        if (dialog->tree() && dialog->tree()->isVisible()) {
            EXPECT_EQ(dialog->types()->width(), 150);
            EXPECT_EQ(middle(dialog->overviewScopeFilter()), middle(dialog->overviewUsageFilter()));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Views, ManagerViewTest, ::testing::ValuesIn(kViews));

}  // namespace
