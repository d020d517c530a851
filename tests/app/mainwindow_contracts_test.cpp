// The window's requirement-contract command.
#include "window_fixture.h"

#include "contract_dialogs/contract_dialog.h"

// Every use opens another independent dialog on the window, deleted when closed.
TEST_F(WindowTest, ContractCommandOpensAnIndependentDialogEachTime)
{
    QAction* command = entry(QStringLiteral("导出(&P)"), QStringLiteral("需求补充文档(&R)..."));
    // Stops the test here on a missing menu entry, since the next line dereferences the pointer.
    ASSERT_NE(command, nullptr);
    command->trigger();
    command->trigger();
    // Only children of the window are found, so a count of two also proves that both dialogs are
    // parented to it.
    const QList<contract_dialog*> opened = window->findChildren<contract_dialog*>();
    ASSERT_EQ(opened.size(), 2);
    EXPECT_NE(opened[0], opened[1]);
    for (contract_dialog* dialog : opened) {
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_FALSE(dialog->isModal());
        EXPECT_TRUE(dialog->testAttribute(Qt::WA_DeleteOnClose));
    }
    EXPECT_TRUE(dialogs->asked.filter(QStringLiteral("功能开发中")).isEmpty());
    // the dialog asks through the window's seam
    QMetaObject::invokeMethod(opened[0], "onExportRecipe", Qt::DirectConnection);
    EXPECT_EQ(dialogs->asked.last(), QStringLiteral("information|提示|配方段待开发。"));
    // QPointer turns null when the dialog is destroyed, whereas opened[0] would be left dangling.
    QPointer<contract_dialog> closed(opened[0]);
    closed->close();
    // Closing only schedules the deletion, and no event loop runs here to carry it out, so the
    // deferred deletes are delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closed.isNull());
    EXPECT_EQ(window->findChildren<contract_dialog*>().size(), 1);
}
