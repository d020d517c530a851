// Buttons kept from being their dialog's default, in a real dialog shaped
// like a form: Enter presses the focused button and nothing else, and Enter
// in a field presses no button, also after a button had the focus.
#include "dialogs/focused_button_enter.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <ostream>

namespace {

// A field, a table whose cell holds a field and its "…" button, and a row
// of two buttons; the "…" comes first in the focus chain, where a dialog
// would find its default button.
struct Form {
    QDialog dialog;
    QLineEdit* field = nullptr;
    QLineEdit* cellField = nullptr;
    QPushButton* pick = nullptr;
    QPushButton* insert = nullptr;
    QPushButton* cancel = nullptr;

    Form()
    {
        auto* layout = new QVBoxLayout(&dialog);
        auto* table = new QTableWidget(1, 1, &dialog);
        auto* cell = new QWidget;
        auto* cellLayout = new QHBoxLayout(cell);
        cellField = new QLineEdit(cell);
        pick = new QPushButton(QStringLiteral("…"), cell);
        cellLayout->addWidget(cellField);
        cellLayout->addWidget(pick);
        table->setCellWidget(0, 0, cell);
        layout->addWidget(table);
        field = new QLineEdit(&dialog);
        layout->addWidget(field);
        insert = new QPushButton(QStringLiteral("插入"), &dialog);
        cancel = new QPushButton(QStringLiteral("取消"), &dialog);
        layout->addWidget(insert);
        layout->addWidget(cancel);
        for (QPushButton* button : {pick, insert, cancel})
            focused_button_enter::keepFromDefault(button);
        QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    }
};

enum class Target { Field, CellField, Pick, Insert, Cancel };

struct EnterCase {
    const char* name;
    Target focusFirst;   // had the focus before the key's target
    Target focus;        // the key's target
    Qt::Key key;
    Target pressed;      // Field: no button
};

void PrintTo(const EnterCase& c, std::ostream* out) { *out << c.name; }

QWidget* widgetOf(const Form& form, Target target)
{
    switch (target) {
    case Target::Field: return form.field;
    case Target::CellField: return form.cellField;
    case Target::Pick: return form.pick;
    case Target::Insert: return form.insert;
    case Target::Cancel: return form.cancel;
    }
    return nullptr;
}

class FocusedButtonEnterTest : public ::testing::TestWithParam<EnterCase> {};

TEST_P(FocusedButtonEnterTest, OnlyTheFocusedButtonTakesEnter)
{
    const EnterCase& c = GetParam();
    Form form;
    // Made twice, as a dialog that walks its buttons after making some.
    focused_button_enter::keepFromDefault(form.insert);
    form.dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form.dialog));
    QSignalSpy pick(form.pick, &QPushButton::clicked);
    QSignalSpy insert(form.insert, &QPushButton::clicked);
    QSignalSpy cancel(form.cancel, &QPushButton::clicked);

    widgetOf(form, c.focusFirst)->setFocus();
    QWidget* target = widgetOf(form, c.focus);
    target->setFocus();
    ASSERT_TRUE(target->hasFocus());
    QTest::keyClick(target, c.key, c.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);

    EXPECT_EQ(pick.count(), c.pressed == Target::Pick ? 1 : 0);
    EXPECT_EQ(insert.count(), c.pressed == Target::Insert ? 1 : 0);
    EXPECT_EQ(cancel.count(), c.pressed == Target::Cancel ? 1 : 0);
    EXPECT_EQ(form.dialog.isVisible(), c.pressed != Target::Cancel);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, FocusedButtonEnterTest,
    ::testing::Values(
        EnterCase{"ReturnOnAButton", Target::Field, Target::Insert, Qt::Key_Return, Target::Insert},
        EnterCase{"KeypadEnterOnAButton", Target::Field, Target::Insert, Qt::Key_Enter, Target::Insert},
        EnterCase{"ReturnOnTheClosingButton", Target::Field, Target::Cancel, Qt::Key_Return, Target::Cancel},
        EnterCase{"ReturnOnAButtonInATableCell", Target::Field, Target::Pick, Qt::Key_Return, Target::Pick},
        EnterCase{"SpaceOnAButton", Target::Field, Target::Insert, Qt::Key_Space, Target::Insert},
        EnterCase{"ReturnInAField", Target::Field, Target::Field, Qt::Key_Return, Target::Field},
        EnterCase{"KeypadEnterInAField", Target::Field, Target::Field, Qt::Key_Enter, Target::Field},
        EnterCase{"ReturnInAFieldOfATableCell", Target::Field, Target::CellField, Qt::Key_Return, Target::Field},
        EnterCase{"ReturnInAFieldAfterAButton", Target::Insert, Target::Field, Qt::Key_Return, Target::Field},
        EnterCase{"ReturnInAFieldAfterTheCellsButton", Target::Pick, Target::CellField, Qt::Key_Return,
                  Target::Field},
        EnterCase{"ReturnOnAButtonAfterAnother", Target::Pick, Target::Cancel, Qt::Key_Return, Target::Cancel}),
    [](const ::testing::TestParamInfo<EnterCase>& info) { return std::string(info.param.name); });

} // namespace
