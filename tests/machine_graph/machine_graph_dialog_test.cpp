// The window "状态机图" over a real scene: the manual stages through the
// dialog seam, the export, and the one-click run against a local server.
#include "machine_graph/machine_graph_dialog.h"

#include "assistant/ai_chat_manager.h"
#include "chat_server.h"
#include "graph/node_node.h"
#include "graph/node_scene.h"
#include "machine_graph_test_program.h"
#include "node_model/node_content.h"
#include "support/scripted_user_dialogs.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class MachineGraphDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        scene = std::make_shared<Scene>();
        for (const MgSourceNode& source : gripperNodes()) {
            auto node = std::make_shared<Node>(scene, source.title);
            node->content().setProgramCodeVerbatim(source.code);
            if (!scene->getNodes().contains(node))
                scene->addNode(node);
        }
        window = std::make_unique<machine_graph_dialog>(&manager, scene);
        window->setUserDialogs(dialogs);
        window->setOutputFolder(folder.path() + S("/out"));
    }
    QPushButton* button(const char* text) const
    {
        for (QPushButton* b : window->findChildren<QPushButton*>())
            if (b->text() == S(text))
                return b;
        return nullptr;
    }
    QString file(const QString& name, const QByteArray& text) const
    {
        QFile f(folder.path() + QLatin1Char('/') + name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return f.fileName();
    }

    QTemporaryDir folder;
    AIChatManager manager;
    std::shared_ptr<Scene> scene;
    std::shared_ptr<ScriptedUserDialogs> dialogs = std::make_shared<ScriptedUserDialogs>();
    std::unique_ptr<machine_graph_dialog> window;
};

}  // namespace

TEST_F(MachineGraphDialogTest, ManualStagesAndExport)
{
    window->onValidateStates();
    EXPECT_EQ(dialogs->asked.last(), S("warning|提示|请先「开始分析」。"));
    window->onAnalyze();
    ASSERT_NE(button("校验形态清单"), nullptr);
    EXPECT_TRUE(button("导出形态提示词")->isEnabled());
    EXPECT_TRUE(window->shownStateText().startsWith(S("stateDiagram-v2\ns1 : 待机")));

    dialogs->openAnswers.push_back(file(S("states.json"), kStatesAnswer));
    window->onValidateStates();
    EXPECT_EQ(window->stage(), 4);
    EXPECT_EQ(window->shownStateText(), S(kUnlabelledDiagram));
    ASSERT_NE(button("应用边标签"), nullptr);
    EXPECT_TRUE(window->shownActionText().startsWith(S("flowchart")));

    dialogs->openAnswers.push_back(file(S("labels.json"), kLabelsAnswer));
    window->onValidateStates();
    EXPECT_EQ(window->stage(), 5);
    EXPECT_FALSE(button("应用边标签")->isEnabled());

    dialogs->directoryAnswers.push_back(folder.path() + S("/export"));
    window->onExportGraphs();
    QFile exported(folder.path() + S("/export/状态机图.mmd"));
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(exported.readAll()), window->shownStateText());

    dialogs->openAnswers.push_back(file(S("again.json"), kLabelsAnswer));
    window->onValidateStates();
    EXPECT_EQ(dialogs->asked.last(), S("information|提示|已经完成了。要重来请重新选文件。"));
}

TEST_F(MachineGraphDialogTest, RefusalsBeforeAnyWork)
{
    window->onExportGraphs();
    EXPECT_EQ(dialogs->asked.last(), S("warning|提示|还没有可导出的图。"));
    window->onExportPrompt();
    EXPECT_EQ(dialogs->asked.last(), S("warning|提示|还没有提示词，请先「开始分析」。"));
    window->onAutoRun();   // no key: no box, nothing disabled
    EXPECT_TRUE(button("一键跑完")->isEnabled());

    machine_graph_dialog empty(&manager, std::weak_ptr<Scene>());
    empty.setUserDialogs(dialogs);
    empty.onAnalyze();
    EXPECT_EQ(dialogs->asked.last(), S("warning|提示|场景里没有节点程序代码。"));
}

// While the run waits for the service no other command can start.
TEST_F(MachineGraphDialogTest, OneClickRunHoldsTheOtherButtons)
{
    QJsonObject slow = ChatServer::answer(S(kStatesAnswer));
    slow.insert(S("delay"), 0.3);
    ChatServer server({slow, ChatServer::answer(S(kLabelsAnswer))});
    ASSERT_TRUE(server.ok());
    manager.setBackend(AIChatManager::Custom);
    manager.setEndpoint(server.url());
    manager.setApiKey(S("sk-local"));
    window->onAnalyze();

    QStringList enabledDuringRun;
    QTimer::singleShot(100, window.get(), [&] {
        for (QPushButton* b : window->findChildren<QPushButton*>())
            if (b->isEnabled())
                enabledDuringRun << b->text();
    });
    window->onAutoRun();
    EXPECT_TRUE(enabledDuringRun.isEmpty()) << enabledDuringRun.join(S(",")).toStdString();
    EXPECT_EQ(window->stage(), 5);
    EXPECT_TRUE(window->shownStateText().contains(S(" : 按下启动\n")));
    EXPECT_TRUE(button("一键跑完")->isEnabled());
    EXPECT_TRUE(button("导出形态提示词")->isEnabled());   // as the analysis left it
    EXPECT_EQ(server.requests().size(), 2);
}
