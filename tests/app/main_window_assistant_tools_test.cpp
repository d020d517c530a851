// The export menu's assistant tools: each command opens a new modeless
// window over the window's project and chat service, deleted on close.
#include "app/mainwindow.h"
#include "window_fixture.h"
#include "assistant/ai_chat_manager.h"
#include "assistant/ai_simplify_dialog.h"
#include "assistant/export_dataset_dialog.h"
#include "support/scripted_user_dialogs.h"

#include <QApplication>
#include <QPointer>

namespace {

class MainWindowAssistantToolsTest : public WindowTest {
protected:
    void TearDown() override
    {
        QList<QPointer<QWidget>> tools;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (qobject_cast<ExportDatasetDialog*>(top) || qobject_cast<AiSimplifyDialog*>(top))
                tools << top;
        }
        qDeleteAll(tools);
        WindowTest::TearDown();
    }
    template <typename T>
    static QList<T*> open()
    {
        QList<T*> found;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<T*>(top))
                found << dialog;
        }
        return found;
    }
};

TEST_F(MainWindowAssistantToolsTest, EachCommandOpensANewModelessWindow)
{
    window->getAIChatManager()->setBackend(AIChatManager::Mock);
    window->exportProject();
    window->exportProject();
    window->openAiSimplifyDialog();
    const QList<ExportDatasetDialog*> exports = open<ExportDatasetDialog>();
    ASSERT_EQ(exports.size(), 2);
    ASSERT_EQ(open<AiSimplifyDialog>().size(), 1);
    EXPECT_EQ(window->getAIChatManager()->getBackend(), AIChatManager::DeepSeek);
    for (QWidget* dialog : {static_cast<QWidget*>(exports.first()), static_cast<QWidget*>(open<AiSimplifyDialog>().first())}) {
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_FALSE(dialog->isModal());
        EXPECT_EQ(dialog->parentWidget(), nullptr);
        EXPECT_TRUE(dialog->testAttribute(Qt::WA_DeleteOnClose));
    }
    // No placeholder box was shown.
    EXPECT_TRUE(dialogs->asked.isEmpty());
}

} // namespace
