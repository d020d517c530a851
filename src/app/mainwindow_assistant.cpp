// The main window's AI assistant: its own chat service, which sees the open
// project, and the chat panel in the chat dock.
#include "app/mainwindow.h"

#include "assistant/ai_chat_manager.h"
#include "assistant/ai_chat_widget.h"

#include <spdlog/spdlog.h>

QWidget* MainWindow::createAIChatPanel(QWidget* dock)
{
    aiChatManager = new AIChatManager(this);
    aiChatManager->setScene(scene);
    spdlog::info("MainWindow: 使用内置AI配置（DeepSeek）");
    aiChatWidget = new AIChatWidget(dock);
    if (userDialogs.shared())
        aiChatWidget->setUserDialogs(userDialogs.shared());
    aiChatWidget->setManager(aiChatManager);
    return aiChatWidget;
}
