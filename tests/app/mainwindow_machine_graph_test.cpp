// The window's machine state graph command.
#include "window_fixture.h"

#include "machine_graph/machine_graph_dialog.h"

#include <QApplication>
#include <QPointer>

namespace {

QList<machine_graph_dialog*> openMachineGraphWindows()
{
    QList<machine_graph_dialog*> found;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<machine_graph_dialog*>(widget))
            found << dialog;
    return found;
}

}  // namespace

// Every use opens another top-level window, not modal, deleted when closed;
// closing the main window closes them too.
TEST_F(WindowTest, MachineGraphCommandOpensAnIndependentWindowEachTime)
{
    QAction* command = entry(QStringLiteral("导出(&P)"), QStringLiteral("导出状态机(&M)..."));
    ASSERT_NE(command, nullptr);
    command->trigger();
    command->trigger();
    const QList<machine_graph_dialog*> opened = openMachineGraphWindows();
    ASSERT_EQ(opened.size(), 2);
    for (machine_graph_dialog* dialog : opened) {
        EXPECT_EQ(dialog->parentWidget(), nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("状态机图"));
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_FALSE(dialog->isModal());
        EXPECT_TRUE(dialog->testAttribute(Qt::WA_DeleteOnClose));
    }
    // The window asks through the main window's seam: an empty scene.
    opened[0]->onAnalyze();
    EXPECT_EQ(dialogs->asked.last(), QStringLiteral("warning|提示|场景里没有节点程序代码。"));

    QPointer<machine_graph_dialog> first(opened[0]);
    QPointer<machine_graph_dialog> second(opened[1]);
    first->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    ASSERT_FALSE(second.isNull());
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(second.isNull());
}
