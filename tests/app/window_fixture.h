#pragma once

#include "app/mainwindow.h"
#include "app/node_chooser_dialog.h"
#include "app_fixture.h"
#include "graph/node_node.h"
#include "graph/node_scene.h"
#include "node_content/node_content_widget.h"
#include "node_editor/node_edit_dialog.h"
#include "support/scripted_user_dialogs.h"
#include "support/test_paths.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <functional>
#include <memory>

// A main window answered by scripted dialogs.
class WindowTest : public AppStateTest {
protected:
    void SetUp() override
    {
        AppStateTest::SetUp();
        {
            testsupport::LogCapture quiet;
            window = std::make_unique<MainWindow>();
        }
        dialogs = std::make_shared<ScriptedUserDialogs>();
        window->setUserDialogs(dialogs);
    }
    void TearDown() override
    {
        // The window goes before the hooks it installed are taken back.
        window.reset();
        Node::setContentFactory({});
        QDMNodeContentWidget::setEditDialogOpener({});
        NodeEditDialog::setCompileLocator({});
        for (int i = 0; i < 4; ++i)
            NodeEditDialog::setPane(NodeEditDialog::RightPane(i), {});
        NodeEditDialog::setPaneCursorLine(NodeEditDialog::EncodingPane, {});
        QDMNodeContentWidget::setMultiLineSelectionHint({});
        Scene::setPendingEditsHook({});
        Scene::setHeldEditsHook({});
        AppStateTest::TearDown();
    }

    Scene& scene() { return *window->getScene(); }

    // Opens `file` through 打开项目, leaving the open project without saving
    // it when the window asks.
    void open(const QString& file)
    {
        testsupport::LogCapture quiet;
        dialogs->saveChangesAnswers = {QMessageBox::Discard};
        dialogs->openAnswers = {file};
        window->openProject();
    }

    // Copies examples/conveyor.json into `folder` as a file the test may
    // write, opens it through 打开项目 and gives its path.
    QString openCopyOfTheExample(const QTemporaryDir& folder)
    {
        const QString path = folder.filePath(QStringLiteral("conveyor.json"));
        if (!QFile::copy(testsupport::sourceDir() + QStringLiteral("/examples/conveyor.json"), path))
            ADD_FAILURE() << "examples/conveyor.json could not be copied to " << path.toStdString();
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        open(path);
        return path;
    }

    // The menu bar's menu with this title.
    QMenu* menu(const QString& title) const
    {
        for (QAction* action : window->menuBar()->actions())
            if (action->menu() && action->text() == title)
                return action->menu();
        return nullptr;
    }

    // The entry with this text of the menu with that title.
    QAction* entry(const QString& menuTitle, const QString& text) const
    {
        QMenu* found = menu(menuTitle);
        if (!found)
            return nullptr;
        for (QAction* action : found->actions())
            if (action->text() == text)
                return action;
        return nullptr;
    }

    QString temporaryMessage() const { return window->statusBar()->currentMessage(); }

    // An answer to 定位节点's chooser: makes the entry at `row` current and
    // presses 确定, as the user does.
    static std::function<int(QDialog&)> chooseNodeEntry(int row)
    {
        return [row](QDialog& dialog) {
            auto* chooser = qobject_cast<NodeChooserDialog*>(&dialog);
            if (!chooser) {
                ADD_FAILURE() << "not the node chooser: " << dialog.windowTitle().toStdString();
                return int(QDialog::Rejected);
            }
            chooser->list()->setCurrentRow(row);
            chooser->okButton()->click();
            return dialog.result();
        };
    }

    std::unique_ptr<MainWindow> window;
    std::shared_ptr<ScriptedUserDialogs> dialogs;
};
