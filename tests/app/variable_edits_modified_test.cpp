// Every change the variable manager makes to the store marks the project
// modified (the title's "*", the question when the window closes), as any
// edit of the document does; a dialog confirmed without a change leaves the
// project as it was.
#include "variable_dialogs/typed_value_editor.h"
#include "variable_dialogs/typed_variable_dialog.h"
#include "variable_dialogs/typed_variable_edit_dialog.h"
#include "variable_dialogs/value_editor_widget.h"
#include "variable_dialogs/variable_operations.h"
#include "variable_dialogs/variable_ref.h"
#include "variables/typed_variable_table.h"
#include "window_fixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QTreeWidget>

#include <functional>

namespace {

// The cases of the table below run the page through the fixture.
class VariableEditsModifiedTest : public WindowTest {
public:
    using WindowTest::dialogs;

protected:
    // The base comes first because the later steps need its window. G5 and K3 are the entries that
    // the cases edit, delete or add again. A fatal failure here keeps the test body from running.
    void SetUp() override
    {
        WindowTest::SetUp();
        testsupport::LogCapture quiet;
        TypedVariableManager* store = TypedVariableManager::getInstance();
        // The cases that confirm without a change rely on this alias: they type the same text
        // again and expect no modification.
        store->addVariable("G", "G5", "速度", true, QString(), 5);
        VariableEntry k3;
        k3.typeCode = "K";
        k3.index = 3;
        k3.name = "K3";
        k3.value = ValueEditorWidget::coordinateText({});   // what the manager's add gives a K
        QString error;
        ASSERT_TRUE(VariableOperations::addOrOverwrite(*store, k3, &error)) << error.toStdString();
        window->onManageVariables();
        page = window->getGlobalVariablePage();
        ASSERT_NE(page, nullptr);
        // This must stay last: the adds above may have marked the project, and each case expects
        // to start from an unmodified one.
        window->setProjectModified(false);
    }

public:
    // Makes the row of `code`+`index` of the variable table the current one.
    void choose(const QString& code, int index)
    {
        // The type is chosen first, since the table is searched for the index alone and G5 and K5
        // would look the same.
        page->setCurrentType(code);
        for (int row = 0; row < page->table()->rowCount(); ++row) {
            if (page->rowRef(page->table(), row).index == index) {
                // The page's edit, delete, alias and value actions take their variable from the
                // current row, so a case calls this before them.
                page->table()->setCurrentCell(row, 1);
                return;
            }
        }
        // This failure does not stop the case, which goes on with whatever row was current.
        ADD_FAILURE() << "no row " << code.toStdString() << index;
    }

    // Finds a cell by the key stored in its item, not by column number, so moving columns does not
    // break the cases. It gives null when nothing matches, and the callers use the result at once,
    // so the variable must exist. Setting the text acts like typing: "12" is taken for G5, while
    // "abc" is refused and leaves the project unmodified.
    QTableWidgetItem* cellOf(const QString& code, int index, const char* key)
    {
        page->setCurrentType(code);
        for (int row = 0; row < page->table()->rowCount(); ++row)
            for (int column = 0; column < page->table()->columnCount(); ++column) {
                QTableWidgetItem* item = page->table()->item(row, column);
                if (item && item->data(Qt::UserRole + 2).toString() == QLatin1String(key) &&
                    page->rowRef(page->table(), row).index == index)
                    return item;
            }
        return nullptr;
    }

    // The next edit dialog is filled by `fill` and confirmed with 确定.
    void confirmEditor(std::function<void(TypedVariableEditDialog&)> fill)
    {
        // `fill` is captured by copy because the answer runs later, when the page opens its dialog
        // and this call has long returned.
        dialogs->dialogAnswers.push_back([fill](QDialog& shown) {
            auto& editor = static_cast<TypedVariableEditDialog&>(shown);
            fill(editor);
            // Goes through the dialog's own accept step, so its checks run too. result() then
            // tells the page whether the form was really accepted.
            editor.onAccept();
            return editor.result();
        });
    }

    // The counterpart for the dialog that edits a value alone. Both helpers feed the same queue
    // and cast without a check, so the answers must be queued in the order in which the page opens
    // its dialogs.
    void confirmValue(std::function<void(TypedValueEditor&)> fill)
    {
        dialogs->dialogAnswers.push_back([fill](QDialog& shown) {
            auto& editor = static_cast<TypedValueEditor&>(shown);
            fill(editor);
            editor.onAccept();
            return editor.result();
        });
    }

    // Borrowed from the window in SetUp and not deleted here; it is null until then.
    TypedVariableDialog* page = nullptr;
};

// A script of user steps and the modified state expected after it. The script may hold checks of
// its own, such as the coordinate left in the table.
struct ManagerCase {
    const char* what;
    std::function<void(VariableEditsModifiedTest&)> run;
    bool modified;
};

void PrintTo(const ManagerCase& c, std::ostream* out)
{
    *out << c.what;
}

// Kept apart from the fixture so that the closing test at the end can use the same setup without a
// parameter.
class ManagerModifiedTest : public VariableEditsModifiedTest, public ::testing::WithParamInterface<ManagerCase> {};

} // namespace

TEST_P(ManagerModifiedTest, MarksTheProjectOnlyWhenTheStoreChanged)
{
    const ManagerCase& c = GetParam();
    testsupport::LogCapture quiet;
    c.run(*this);
    // The flag and the title are checked separately, as the star could lag behind if the title
    // were not refreshed.
    EXPECT_EQ(window->isProjectModified(), c.modified) << c.what;
    EXPECT_EQ(window->windowTitle().endsWith(" *"), c.modified) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    VariableManager, ManagerModifiedTest,
    ::testing::Values(
        ManagerCase{"add G0-G2 as a range",
                    [](VariableEditsModifiedTest& t) {
                        // The editor's answer has to be queued before onAddVariable, which shows
                        // the dialog and returns only when it is done.
                        t.confirmEditor([](TypedVariableEditDialog& e) {
                            e.addMultipleCheck()->setChecked(true);
                            e.startIndexSpinBox()->setValue(0);
                            e.endIndexSpinBox()->setValue(2);
                        });
                        t.page->setCurrentType("G");
                        t.page->onAddVariable();
                        // The range includes both ends, so 0 to 2 reports 3 variables. Comparing
                        // the whole list also proves that there was one message, not one per
                        // variable.
                        EXPECT_EQ(t.dialogs->askedOf("information"),
                                  QStringList{"information|成功|成功添加 3 个变量"});
                    },
                    true},
        ManagerCase{"add one",
                    [](VariableEditsModifiedTest& t) {
                        // Index 7 is free, so no overwrite question comes up; SetUp holds only
                        // index 5 of this type.
                        t.confirmEditor([](TypedVariableEditDialog& e) { e.indexSpinBox()->setValue(7); });
                        t.page->setCurrentType("G");
                        t.page->onAddVariable();
                    },
                    true},
        ManagerCase{"add cancelled",
                    [](VariableEditsModifiedTest& t) {
                        // With no answer queued the dialog counts as cancelled, so the add must
                        // end without touching the store.
                        t.page->setCurrentType("G");
                        t.page->onAddVariable();
                    },
                    false},
        ManagerCase{"edit with a new alias",
                    [](VariableEditsModifiedTest& t) {
                        t.choose("G", 5);
                        t.confirmEditor([](TypedVariableEditDialog& e) { e.aliasEdit()->setText("新别名"); });
                        t.page->onEditVariable();
                    },
                    true},
        ManagerCase{"edit confirmed without a change",
                    [](VariableEditsModifiedTest& t) {
                        t.choose("G", 5);
                        // Nothing is filled in, yet the dialog is accepted. The page must notice
                        // that the entry is equal to the stored one, not mark the project because
                        // OK was pressed.
                        t.confirmEditor([](TypedVariableEditDialog&) {});
                        t.page->onEditVariable();
                    },
                    false},
        ManagerCase{"K edit confirmed without a change",
                    [](VariableEditsModifiedTest& t) {
                        t.choose("K", 3);
                        // A K's value is a coordinate text that passes through the editor's fields
                        // and back. SetUp stores it in the form the manager writes, so an
                        // untouched edit compares equal.
                        t.confirmEditor([](TypedVariableEditDialog&) {});
                        t.page->onEditVariable();
                    },
                    false},
        ManagerCase{"K added again with a new coordinate, overwrite declined",
                    [](VariableEditsModifiedTest& t) {
                        t.confirmEditor([](TypedVariableEditDialog& e) {
                            // K3 exists already, so accepting the form leads to an overwrite
                            // question. The two cases differ just in that answer.
                            e.indexSpinBox()->setValue(3);
                            e.valueEditor()->setCoordinate({99, 0, 0, 0});
                        });
                        t.dialogs->questionAnswers.push_back(QMessageBox::No);
                        t.page->setCurrentType("K");
                        t.page->onAddVariable();
                        // The coordinate is read from its own table, because a declined overwrite
                        // must not reach it either: x stays at SetUp's 0, not 99.
                        EXPECT_EQ(CoordinateTable::getCoordinate(3).x, 0);
                    },
                    false},
        ManagerCase{"K added again with a new coordinate, overwrite accepted",
                    [](VariableEditsModifiedTest& t) {
                        t.confirmEditor([](TypedVariableEditDialog& e) {
                            e.indexSpinBox()->setValue(3);
                            e.valueEditor()->setCoordinate({99, 0, 0, 0});
                        });
                        t.dialogs->questionAnswers.push_back(QMessageBox::Yes);
                        t.page->setCurrentType("K");
                        t.page->onAddVariable();
                        // Proves that the accepted overwrite carried the coordinate through to the
                        // table, not merely that the flag was set.
                        EXPECT_EQ(CoordinateTable::getCoordinate(3).x, 99);
                    },
                    true},
        ManagerCase{"delete confirmed",
                    [](VariableEditsModifiedTest& t) {
                        t.choose("G", 5);
                        // Deleting asks first, so this Yes is needed. The declined case queues
                        // nothing, which counts as a refusal.
                        t.dialogs->questionAnswers.push_back(QMessageBox::Yes);
                        t.page->onDeleteVariable();
                    },
                    true},
        ManagerCase{"delete declined",
                    [](VariableEditsModifiedTest& t) {
                        t.choose("G", 5);
                        t.page->onDeleteVariable();
                    },
                    false},
        ManagerCase{"alias set",
                    [](VariableEditsModifiedTest& t) {
                        t.choose("G", 5);
                        t.dialogs->textAnswers.push_back("位置");
                        t.page->onSetAlias();
                    },
                    true},
        ManagerCase{"alias confirmed as it was",
                    [](VariableEditsModifiedTest& t) {
                        t.choose("G", 5);
                        // The same text that SetUp gave G5, so the store has nothing to change.
                        t.dialogs->textAnswers.push_back("速度");
                        t.page->onSetAlias();
                    },
                    false},
        ManagerCase{"value set",
                    [](VariableEditsModifiedTest& t) {
                        t.choose("G", 5);
                        // Goes through the value dialog, unlike the cell cases below, which write
                        // to the table item directly.
                        t.confirmValue([](TypedValueEditor& e) { e.editor()->setValue(42); });
                        t.page->onSetValue();
                    },
                    true},
        ManagerCase{"value confirmed without a change",
                    [](VariableEditsModifiedTest& t) {
                        t.choose("G", 5);
                        t.confirmValue([](TypedValueEditor&) {});
                        t.page->onSetValue();
                    },
                    false},
        ManagerCase{"K coordinate confirmed without a change",
                    [](VariableEditsModifiedTest& t) {
                        t.choose("K", 3);
                        // As in the edit dialog, the zero coordinate must come back from the
                        // fields equal to the stored one.
                        t.confirmValue([](TypedValueEditor&) {});
                        t.page->onSetValue();
                    },
                    false},
        ManagerCase{"K coordinate changed",
                    [](VariableEditsModifiedTest& t) {
                        t.choose("K", 3);
                        t.confirmValue([](TypedValueEditor& e) { e.editor()->setCoordinate({1, 2, 3, 4}); });
                        t.page->onSetValue();
                    },
                    true},
        ManagerCase{"value typed into its cell",
                    [](VariableEditsModifiedTest& t) { t.cellOf("G", 5, "value")->setText("12"); }, true},
        ManagerCase{"value cell refused",
                    [](VariableEditsModifiedTest& t) { t.cellOf("G", 5, "value")->setText("abc"); }, false},
        ManagerCase{"description typed into its cell",
                    [](VariableEditsModifiedTest& t) { t.cellOf("G", 5, "desc")->setText("说明"); }, true},
        ManagerCase{"unused variables cleared",
                    [](VariableEditsModifiedTest& t) {
                        // The clearing asks first, and it marks the project because it finds
                        // something unused to remove.
                        t.dialogs->questionAnswers.push_back(QMessageBox::Yes);
                        t.page->onClearUnusedVariables();
                    },
                    true},
        ManagerCase{"overview edit with a new value",
                    [](VariableEditsModifiedTest& t) {
                        t.page->showOverviewView();
                        const QList<QTreeWidgetItem*> groups =
                            t.page->tree()->findItems("📁 [G] 无符号16位", Qt::MatchExactly, 0);
                        // This guards first() below, which must not be called on an empty list.
                        // The search covers top-level items only, so one match means one group for
                        // the type, and its label must match exactly.
                        ASSERT_EQ(groups.size(), 1);
                        t.confirmEditor([](TypedVariableEditDialog& e) { e.descriptionEdit()->setText("总览"); });
                        // The signal is sent by hand in place of a real double click. The editor
                        // opens while it is handled, so the answer is queued before.
                        emit t.page->tree()->itemDoubleClicked(groups.first()->child(0), 0);
                    },
                    true},
        ManagerCase{"overview edit confirmed without a change",
                    [](VariableEditsModifiedTest& t) {
                        t.page->showOverviewView();
                        const QList<QTreeWidgetItem*> groups =
                            t.page->tree()->findItems("📁 [G] 无符号16位", Qt::MatchExactly, 0);
                        ASSERT_EQ(groups.size(), 1);
                        // The overview is a second way into the edit dialog and must follow the
                        // same rule: accepting an untouched form is no change.
                        t.confirmEditor([](TypedVariableEditDialog&) {});
                        emit t.page->tree()->itemDoubleClicked(groups.first()->child(0), 0);
                    },
                    false},
        ManagerCase{"export and import ask and change nothing",
                    [](VariableEditsModifiedTest& t) {
                        // Each call gets its path from the queue. The case then checks that
                        // neither step marks the project.
                        t.dialogs->saveAnswers.push_back("/tmp/x.csv");
                        t.page->onExportCurrentType();
                        t.dialogs->openAnswers.push_back("/tmp/x.csv");
                        t.page->onImportCurrentType();
                    },
                    false}));

// The variables added in the manager are not lost without a word: closing
// the window asks to save them.
TEST_F(VariableEditsModifiedTest, ClosingAfterAnAddAsksToSave)
{
    testsupport::LogCapture quiet;
    confirmEditor([](TypedVariableEditDialog& e) {
        e.addMultipleCheck()->setChecked(true);
        e.startIndexSpinBox()->setValue(0);
        e.endIndexSpinBox()->setValue(2);
    });
    page->setCurrentType("G");
    page->onAddVariable();
    // Cancel stops the close, so close() returns false and the window stays open. The answer must
    // be waiting before close(), which asks while it runs.
    dialogs->saveChangesAnswers.push_back(QMessageBox::Cancel);
    EXPECT_FALSE(window->close());
    // The whole list is compared, so the save question must come exactly once and the add itself
    // must have asked nothing.
    EXPECT_EQ(dialogs->askedOf("question"), QStringList{"question|保存更改|项目已被修改，是否保存更改？"});
}
