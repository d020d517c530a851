// The variable list panel and its dialogs change the store through its own
// operations, so every change reaches the project document (and with it the
// window's modified state); a dialog confirmed without a change does not.
#include "variable_dialogs/variable_edit_dialog.h"
#include "variable_dialogs/variable_list_widget.h"
#include "variable_dialogs/variable_table_model.h"

#include "dialogs_fixture.h"

#include <QCoreApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTableView>
#include <QTextEdit>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Runs one user action per test against a newly built panel and checks whether the scene emits
// documentChanged. The parameter carries the action as a callback that receives the fixture, so it
// can queue dialog answers, change the selection or write a cell before it calls the panel.
// Answers go into the object handed to the panel in SetUp and have to be queued before the panel
// method that uses them runs. The class is declared ahead of its definition because that callback
// type takes a reference to it.
class ListPanelModifiedTest;

// One scenario: run both prepares the answers and triggers the action, so nothing is left for the
// test body to do per case.
struct PanelCase {
    const char* what;
    std::function<void(ListPanelModifiedTest&)> run;
    bool changed;   // whether the document heard of a change
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// PanelCase; without it a parameter would be printed as raw bytes.
void PrintTo(const PanelCase& c, std::ostream* out)
{
    *out << c.what;
}

// G5 (alias "速度") and W2, the panel showing them, G5 selected.
class ListPanelModifiedTest : public VariableDialogsTest, public ::testing::WithParamInterface<PanelCase> {
public:
    using VariableDialogsTest::answers;

    void SetUp() override
    {
        VariableDialogsTest::SetUp();
        // Cleared before the panel is constructed, so that settings an earlier run left under this
        // name cannot carry over into the test.
        QSettings(QStringLiteral("Orvanta"), QStringLiteral("VariableListWidget")).clear();
        add("G", 5)->alias = "速度";
        add("W", 2);
        panel = std::make_unique<VariableListWidget>();
        panel->setUserDialogs(answers);
        QCoreApplication::processEvents();
        // Selecting comes last, because select can only match rows the model already holds.
        select({"G5"});
    }
    void TearDown() override
    {
        // The panel is destroyed first, while what the base fixture set up still exists.
        panel.reset();
        VariableDialogsTest::TearDown();
    }

    void select(const QStringList& names)
    {
        // Earlier selections are dropped first, since the Select flag below only adds rows. Names
        // without a row are silently ignored.
        panel->tableView()->clearSelection();
        for (int row = 0; row < panel->model()->rowCount(); ++row)
            if (names.contains(panel->model()->getVariable(row)->name))
                panel->tableView()->selectionModel()->select(panel->model()->index(row, 0),
                                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // The next edit dialog gets `alias` (none: left as it is), then 应用 and 确定.
    void applyEdit(const char* alias)
    {
        // The answer is only queued here and runs when the panel opens the dialog. The lambda
        // keeps the bare pointer, so alias must outlive that moment; string literals do.
        answers->dialogAnswers.push_back([alias](QDialog& shown) {
            auto& dialog = static_cast<VariableEditDialog&>(shown);
            if (alias)
                dialog.aliasEdit()->setText(QString::fromUtf8(alias));
            // Applying is the step that writes: the case that changes the alias and only accepts
            // expects no change.
            dialog.applyButton()->click();
            dialog.accept();
            return dialog.result();
        });
    }

    // Types into the cell of G5 in this column through the model.
    bool typeIntoG5(int column, const QString& text)
    {
        // The row is looked up by name on each call, so the helper does not depend on the order of
        // the rows.
        const int row = panel->model()->findVariableRow("G5");
        return panel->model()->setData(panel->model()->index(row, column), text, Qt::EditRole);
    }

    std::unique_ptr<VariableListWidget> panel;
};

} // namespace

TEST_P(ListPanelModifiedTest, TellsTheDocumentOnlyOfAChange)
{
    const PanelCase& c = GetParam();
    // Watching starts after SetUp, so the adding of G5 and W2 is not counted.
    QSignalSpy changed(scene.get(), &Scene::documentChanged);
    c.run(*this);
    // Only whether the signal came is compared, not how often, so an action may emit it several
    // times.
    EXPECT_EQ(!changed.isEmpty(), c.changed) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    ListPanel, ListPanelModifiedTest,
    ::testing::Values(
        PanelCase{"new variable",
                  [](ListPanelModifiedTest& t) {
                      t.answers->dialogAnswers.push_back([](QDialog& shown) {
                          static_cast<VariableEditDialog&>(shown).accept();
                          return shown.result();
                      });
                      t.panel->onNewVariable();
                  },
                  true},
        PanelCase{"new variable cancelled", [](ListPanelModifiedTest& t) { t.panel->onNewVariable(); }, false},
        PanelCase{"edit applied with a new alias",
                  [](ListPanelModifiedTest& t) {
                      // Differs from the alias 速度 given in SetUp, so applying has something to
                      // write.
                      t.applyEdit("新别名");
                      t.panel->onEditVariable();
                  },
                  true},
        PanelCase{"edit applied without a change",
                  [](ListPanelModifiedTest& t) {
                      // The apply button is still clicked, but the alias field keeps 速度, so this
                      // covers writing back an equal value.
                      t.applyEdit(nullptr);
                      t.panel->onEditVariable();
                  },
                  false},
        PanelCase{"edit confirmed, which writes nothing",
                  [](ListPanelModifiedTest& t) {
                      t.answers->dialogAnswers.push_back([](QDialog& shown) {
                          auto& dialog = static_cast<VariableEditDialog&>(shown);
                          dialog.aliasEdit()->setText("不写入");
                          dialog.accept();
                          return dialog.result();
                      });
                      t.panel->onEditVariable();
                  },
                  false},
        PanelCase{"delete confirmed",
                  [](ListPanelModifiedTest& t) {
                      // The declined case below queues no answer at all and relies on the
                      // fixture's default reply not being Yes.
                      t.answers->questionAnswers.push_back(QMessageBox::Yes);
                      t.panel->onDeleteVariable();
                  },
                  true},
        PanelCase{"delete declined", [](ListPanelModifiedTest& t) { t.panel->onDeleteVariable(); }, false},
        PanelCase{"copy", [](ListPanelModifiedTest& t) { t.panel->onCopyVariable(); }, true},
        PanelCase{"batch alias, which sets nothing",
                  [](ListPanelModifiedTest& t) {
                      // Replaces the selection of G5 alone, so the batch command meets two rows.
                      t.select({"G5", "W2"});
                      t.panel->onBatchSetAlias();
                  },
                  false},
        PanelCase{"alias typed into its cell",
                  [](ListPanelModifiedTest& t) { EXPECT_TRUE(t.typeIntoG5(VariableTableModel::AliasColumn, "位置")); },
                  true},
        PanelCase{"alias typed as it was",
                  [](ListPanelModifiedTest& t) { EXPECT_TRUE(t.typeIntoG5(VariableTableModel::AliasColumn, "速度")); },
                  false},
        PanelCase{"value typed into its cell",
                  [](ListPanelModifiedTest& t) { EXPECT_TRUE(t.typeIntoG5(VariableTableModel::ValueColumn, "12")); },
                  true},
        PanelCase{"value the register refuses",
                  [](ListPanelModifiedTest& t) { EXPECT_FALSE(t.typeIntoG5(VariableTableModel::ValueColumn, "abc")); },
                  false},
        PanelCase{"import, which reads nothing",
                  [](ListPanelModifiedTest& t) {
                      t.answers->openAnswers.push_back("/tmp/variables.json");
                      t.panel->onImportVariables();
                  },
                  false}));
