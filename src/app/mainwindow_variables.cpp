// The variable manager pages of the central stack: one global page and one
// node page, each made on first use and kept for the window's life.

#include "app/mainwindow.h"
#include "app/node_variable_manager_opener.h"

#include "dialogs/user_dialogs.h"
#include "graph/node_node.h"
#include "resource_dialogs/variable_manager_hook.h"
#include "variable_dialogs/typed_variable_dialog.h"

#include <QApplication>
#include <QLabel>
#include <QStackedWidget>

#include <spdlog/spdlog.h>

TypedVariableDialog* MainWindow::showVariablePage(TypedVariableDialog*& page, bool nodeMode)
{
    if (!page) {
        page = new TypedVariableDialog(nodeMode ? TypedVariableDialog::NodeMode : TypedVariableDialog::GlobalMode,
                                       this);
        page->useAsPage();
        dialogs();   // makes sure the seam exists to be shared
        page->setUserDialogs(userDialogs.shared());
        // The usage scan rewrites saved fields: the project then differs
        // from its file and is saved like any other change.
        connect(page, &TypedVariableDialog::variableUsageChanged, this, [this] { setProjectModified(true); });
        centralStack->addWidget(page);
    }
    centralStack->setCurrentWidget(page);
    return page;
}

// The global page exists from the panel's set-up on; the canvas stays shown.
void MainWindow::setupVariableManagementTab()
{
    QWidget* shown = centralStack->currentWidget();
    showVariablePage(globalVariablePage, false);
    centralStack->setCurrentWidget(shown);
    spdlog::info("全局变量管理视图初始化完成");
}

void MainWindow::onManageVariables()
{
    TypedVariableDialog* page = showVariablePage(globalVariablePage, false);
    page->setCurrentNode(QString());
    page->showTypeListView();
    showStatus(QStringLiteral("全局变量管理 - 按类型配置"));
    spdlog::info("切换到全局变量管理视图（按类型）");
}

void MainWindow::onShowAllGlobalVariables()
{
    TypedVariableDialog* page = showVariablePage(globalVariablePage, false);
    page->setCurrentNode(QString());
    page->showAllGlobalVariablesView();
    showStatus(QStringLiteral("所有变量 - Modbus映射表"));
    spdlog::info("切换到所有变量视图（Modbus映射表）");
}

void MainWindow::onShowVariableSummary()
{
    TypedVariableDialog* page = showVariablePage(globalVariablePage, false);
    page->setCurrentNode(QString());
    page->showOverviewView();
    showStatus(QStringLiteral("变量总表 - 统计总览"));
    spdlog::info("切换到变量总表视图（统计总览）");
}

void MainWindow::onManageNodeVariables(std::shared_ptr<Node> node)
{
    if (!node)
        return;
    TypedVariableDialog* page = showVariablePage(nodeVariablePage, true);
    page->setCurrentNode(QString::number(node->id));
    const QString title = QStringLiteral("节点变量管理 - %1").arg(node->getTitle());
    page->setWindowTitle(title);
    showStatus(title);
    spdlog::info("切换到节点变量管理视图: {}", node->getTitle().toStdString());
}

void MainWindow::installVariableManagerOpener()
{
    installNodeVariableManagerOpener();  // the instruction pages' node variables
    resourcedialogs::setVariableManagerOpener([](QWidget* parent) {
        // The questions go through the window's seam, like its own.
        MainWindow* window = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if ((window = qobject_cast<MainWindow*>(widget)))
                break;
        TypedVariableDialog manager(TypedVariableDialog::GlobalMode, parent);
        manager.setWindowTitle(QStringLiteral("变量管理"));
        if (!window)
            return;
        manager.setUserDialogs(window->userDialogs.shared());
        window->dialogs().exec(manager);
    });
}
