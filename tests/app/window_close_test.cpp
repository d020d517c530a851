// Closing the main window (its title bar's close) with node edit dialogs and
// other windows of the program open, the application's own event loop
// running: after the save question the program ends and every window it
// opened is gone with it; Cancel keeps them all.
#include "window_fixture.h"

#include "instruction_editor/instruction_editor.h"
#include "instruction_editor/timing_pages.h"
#include "node_content/node_content_widget.h"
#include "node_editor/node_edit_dialog.h"
#include "support/case_name.h"

#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>

#include <deque>

namespace {

struct CloseCase {
    const char* what;
    bool typed;                                           // an edit the first dialog has not written back
    std::deque<QMessageBox::StandardButton> answers;      // to "保存更改"
    bool ends;
    bool fileHoldsTheEdit;
};

void PrintTo(const CloseCase& c, std::ostream* out) { testsupport::printCaseName(out, c.what); }

const char* const kTyped = "// 关窗前输入";

class WindowCloseTest : public WindowTest, public ::testing::WithParamInterface<CloseCase> {
protected:

    static NodeEditDialog* openDialog(const std::shared_ptr<Node>& node)
    {
        QDMNodeContentWidget* content = QDMNodeContentWidget::of(*node);
        content->showEditDialog();
        return NodeEditDialog::existingFor(content);
    }

    QString savedProgramOfFirstNode() const
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QJsonArray nodes = QJsonDocument::fromJson(file.readAll()).object().value(S("nodes")).toArray();
        return nodes.isEmpty() ? QString()
                               : nodes.first().toObject().value(S("Content")).toObject().value(S("program_code")).toString();
    }

    QTemporaryDir dir;
    QString path = dir.filePath(S("p.json"));
};

TEST_P(WindowCloseTest, TheProgramEndsWithEveryWindowItOpened)
{
    const CloseCase& c = GetParam();
    window->show();
    window->addNode();
    dialogs->saveAnswers = {path};
    window->saveProjectAs();
    ASSERT_EQ(window->getScene()->getNodes().size(), 2);

    // Two node dialogs, the first with its 变量索引 window, a variable
    // picker of its delay page, its node variable manager (管理变量) and a
    // window of its own that the combinational editor opens (自定义运算),
    // and the instruction library, a window of the main window's own.
    QList<QPointer<QWidget>> opened;
    NodeEditDialog* first = openDialog(window->getScene()->getNodes().at(0));
    NodeEditDialog* second = openDialog(window->getScene()->getNodes().at(1));
    ASSERT_TRUE(first && second);
    opened << first << second;
    const QList<QWidget*> before = QApplication::topLevelWidgets();
    first->variableIndexAction()->trigger();
    InstructionEditor* sequential = first->content()->getSequentialEditor();
    auto* delay = qobject_cast<DelayPage*>(sequential->page(Delay));
    ASSERT_NE(delay, nullptr);
    delay->modeCombo->setCurrentIndex(2);
    delay->regSelectButton->click();
    sequential->manageVariablesButton->click();
    first->content()->getCombinationalEditor()->onCombLogicCustomOperationClicked();
    window->showModuleLibrary();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!before.contains(w) && w->isVisible())
            opened << w;
    ASSERT_EQ(opened.size(), 7);
    if (c.typed)
        first->programEdit()->setPlainText(S(kTyped));
    dialogs->asked.clear();
    dialogs->saveChangesAnswers = c.answers;

    const int result = runEventLoopFrom(window.get(), [&] { window->close(); });

    const QStringList asked = c.typed ? QStringList{S("question|保存更改|项目已被修改，是否保存更改？")} : QStringList();
    EXPECT_EQ(dialogs->askedOf("question"), asked);
    EXPECT_EQ(result == 0, c.ends);
    EXPECT_EQ(window->isVisible(), !c.ends);
    for (const QPointer<QWidget>& w : opened)
        EXPECT_EQ(w && w->isVisible(), !c.ends) << (w ? w->windowTitle().toStdString() : "deleted");
    EXPECT_EQ(savedProgramOfFirstNode() == S(kTyped), c.fileHoldsTheEdit);
}

INSTANTIATE_TEST_SUITE_P(
    Close, WindowCloseTest,
    ::testing::Values(CloseCase{"nothing to save", false, {}, true, false},
                      CloseCase{"discard", true, {QMessageBox::Discard}, true, false},
                      CloseCase{"save", true, {QMessageBox::Save}, true, true},
                      CloseCase{"cancel", true, {QMessageBox::Cancel}, false, false}));

} // namespace
