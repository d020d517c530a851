#pragma once

#include "app/mainwindow.h"
#include "app_fixture.h"
#include "graph/node_node.h"
#include "graph/node_scene.h"
#include "support/scripted_user_dialogs.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QtTest/QTest>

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
        window.reset();
        Node::setContentFactory({});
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

    std::unique_ptr<MainWindow> window;
    std::shared_ptr<ScriptedUserDialogs> dialogs;
};
