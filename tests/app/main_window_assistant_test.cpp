// The main window's chat dock: the chat panel over the window's own chat
// service, which sees the open project and shares nothing with the
// process-wide service.
#include "app/mainwindow.h"
#include "window_fixture.h"
#include "assistant/ai_chat_manager.h"
#include "assistant/ai_chat_widget.h"
#include "graph/node_scene.h"
#include "support/scripted_user_dialogs.h"

#include <QDockWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTest>

namespace {

using MainWindowAssistantTest = WindowTest;

TEST_F(MainWindowAssistantTest, TheChatDockTalksAboutTheOpenProject)
{
    auto* dock = window->findChild<QDockWidget*>(QStringLiteral("AIChatDock"));
    ASSERT_NE(dock, nullptr);
    EXPECT_EQ(dock->windowTitle(), S("🤖 AI编程助手"));
    AIChatWidget* panel = window->getAIChatWidget();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(dock->widget(), panel);
    AIChatManager* service = window->getAIChatManager();
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(service->parent(), window.get());
    EXPECT_NE(service, AIChatManager::getInstance());

    const std::shared_ptr<Scene> scene = window->getScene();
    auto a = std::make_shared<Node>(scene, S("A"));
    a->initUi({}, {1});
    auto b = std::make_shared<Node>(scene, S("B"));
    b->initUi({1}, {});
    auto edge = std::make_shared<Edge>(scene, a->getOutputs()[0], b->getInputs()[2], EDGEPATHTYPE::DIRECT);
    edge->initUi();

    panel->inputField()->setPlainText(S("列出节点"));
    QTest::keyClick(panel->inputField(), Qt::Key_Return);
    ASSERT_EQ(service->getHistory().size(), 2);
    const QString counts = S("当前项目共有 %1 个节点和 %2 个连接。").arg(scene->getNodes().size()).arg(scene->getEdges().size());
    ASSERT_GE(scene->getNodes().size(), 2);
    EXPECT_TRUE(service->getHistory().last().content.startsWith(counts));
    EXPECT_TRUE(panel->chatBubbles().last()->chatMessage().content.startsWith(counts));
    EXPECT_TRUE(AIChatManager::getInstance()->getHistory().isEmpty());
    // The service knows the project tree too, which the context names.
    EXPECT_FALSE(service->getCurrentContext().projectStructure.isEmpty());

    // The panel asks through the window's seam.
    panel->onSendMessage();
    panel->onLoadHistory();
    EXPECT_EQ(dialogs->askedOf(S("open")), QStringList{S("open|加载对话历史||JSON文件 (*.json)")});
}

// The key set on the window's service stays out of the project file and
// the settings store.
TEST_F(MainWindowAssistantTest, TheKeyStaysOutOfTheProjectAndTheSettings)
{
    QTemporaryDir dir;
    AIChatManager* service = window->getAIChatManager();
    service->setBackend(AIChatManager::DeepSeek);
    service->setApiKey(S("sk-PROJECT-5b7e0c2d9f41a863"));
    const QString path = dir.filePath(QStringLiteral("p.json"));
    ASSERT_TRUE(window->writeProjectFile(path));
    window.reset();
    QSettings().sync();
    for (const QString& file : {path, QSettings().fileName()}) {
        QFile written(file);
        if (!written.open(QIODevice::ReadOnly))
            continue;
        EXPECT_FALSE(written.readAll().contains("5b7e0c2d")) << file.toStdString();
    }
}

} // namespace
