#include "node_content/node_diagram_pane.h"

#include "diagrams/mermaid_preview_widget.h"
#include "node_content/node_content_widget.h"
#include "language/program_flowchart.h"
#include "node_content/state_diagram_view.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QUrl>
#include <QVBoxLayout>

#include <spdlog/spdlog.h>

namespace {

const char* onOff(bool on) { return on ? "启用" : "禁用"; }

} // namespace

NodeDiagramPane::NodeDiagramPane(QDMNodeContentWidget* content, NodeDialogLocator locator, QWidget* parent)
    : QWidget(parent),
      m_content(content),
      m_binding(
          this, std::move(locator), kRefreshDelayMs, [this]() { refreshMermaidDiagram(); },
          [this]() { connectToDialog(); })
{
    auto* layout = new QVBoxLayout(this);
    auto* header = new QHBoxLayout;
    header->addWidget(new QLabel(QStringLiteral("Mermaid流程图预览:")));
    header->addStretch();
    m_autoRefreshBox = new QCheckBox(QStringLiteral("自动刷新"));
    m_autoRefreshBox->setChecked(true);
    header->addWidget(m_autoRefreshBox);
    layout->addLayout(header);
    m_preview = new MermaidPreviewWidget;
    layout->addWidget(m_preview, 1);
    auto* buttons = new QHBoxLayout;
    m_refreshButton = new QPushButton(QStringLiteral("🔄 刷新流程图"));
    m_copyButton = new QPushButton(QStringLiteral("📋 复制代码"));
    m_onlineButton = new QPushButton(QStringLiteral("🌐 在线预览"));
    for (QPushButton* button : {m_refreshButton, m_copyButton, m_onlineButton}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);

    connect(m_autoRefreshBox, &QCheckBox::stateChanged, this,
            [this](int state) { onMermaidAutoRefreshChanged(Qt::CheckState(state)); });
    connect(m_refreshButton, &QPushButton::clicked, this, &NodeDiagramPane::onRefreshMermaid);
    connect(m_copyButton, &QPushButton::clicked, this, &NodeDiagramPane::copyDiagramSource);
    connect(m_onlineButton, &QPushButton::clicked, this, &NodeDiagramPane::openOnlineEditor);
}

void NodeDiagramPane::connectToDialog()
{
    connect(widgets().program, &QTextEdit::textChanged, this, [this]() {
        if (stateDiagramTabCurrent())
            fillStateDiagramView();
        scheduleMermaidRefresh();
    });
    if (widgets().stateDiagramView)
        connect(widgets().stateDiagramView, &QTextEdit::textChanged, this, [this]() {
            if (!m_fillingView)
                scheduleMermaidRefresh();
        });
    if (widgets().formatTabs)
        connect(widgets().formatTabs, &QTabWidget::currentChanged, this, &NodeDiagramPane::onFormatTabChanged);
}

bool NodeDiagramPane::stateDiagramTabCurrent() const
{
    return widgets().formatTabs && widgets().formatTabs->currentIndex() == 1 && widgets().stateDiagramView;
}

void NodeDiagramPane::fillStateDiagramView()
{
    if (!widgets().program || !widgets().stateDiagramView)
        return;
    m_fillingView = true;
    widgets().stateDiagramView->setPlainText(programToStateDiagramView(widgets().program->toPlainText()));
    m_fillingView = false;
}

void NodeDiagramPane::onFormatTabChanged(int index)
{
    if (index == 1)
        fillStateDiagramView();
    if (m_autoRefresh)
        refreshMermaidDiagram();
}

void NodeDiagramPane::scheduleMermaidRefresh()
{
    if (!m_autoRefresh)
        return;
    bind();
    if (!widgets().rightTabs || !widgets().rightTabs->isVisible())
        return;
    m_binding.scheduleRefresh();
}

void NodeDiagramPane::refreshMermaidDiagram()
{
    bind();
    if (!widgets().program || !m_preview) {
        spdlog::warn("程序编辑器或Mermaid预览组件未初始化");
        return;
    }
    if (!m_preview->isVisible()) {
        spdlog::debug("Mermaid 预览当前不可见，跳过本次渲染");
        return;
    }
    // What is copied is what the preview was given.
    if (stateDiagramTabCurrent()) {
        m_lastDiagramSource = widgets().stateDiagramView->toPlainText();
        m_preview->updateStateDiagramCode(m_lastDiagramSource);
    } else {
        m_lastDiagramSource = programToFlowchart(widgets().program->toPlainText());
        m_preview->updateMermaidCode(m_lastDiagramSource);
    }
    spdlog::info("Mermaid流程图已刷新并渲染");
}

void NodeDiagramPane::onRefreshMermaid() { refreshMermaidDiagram(); }

void NodeDiagramPane::onMermaidAutoRefreshChanged(Qt::CheckState state)
{
    m_autoRefresh = state == Qt::Checked;
    if (m_autoRefresh)
        refreshMermaidDiagram();
    spdlog::info("Mermaid自动刷新已{}", onOff(m_autoRefresh));
}

void NodeDiagramPane::setMermaidAutoRefresh(bool enabled)
{
    m_autoRefresh = enabled;
    {
        const QSignalBlocker quiet(m_autoRefreshBox);
        m_autoRefreshBox->setChecked(enabled);
    }
    spdlog::info("Mermaid自动刷新已{}", onOff(enabled));
}

void NodeDiagramPane::switchToMermaidView()
{
    bind();
    if (!widgets().rightTabs) {
        spdlog::warn("右侧Tab页组件未初始化，无法切换");
        return;
    }
    widgets().rightTabs->setCurrentIndex(1);
    if (m_autoRefresh)
        refreshMermaidDiagram();
    spdlog::info("已切换到Mermaid流程图Tab页");
}

void NodeDiagramPane::onShown()
{
    if (!m_autoRefresh)
        return;
    refreshMermaidDiagram();
    spdlog::info("切换到流程图Tab页，自动刷新Mermaid流程图");
}

void NodeDiagramPane::copyDiagramSource()
{
    QGuiApplication::clipboard()->setText(m_lastDiagramSource);
    spdlog::info("Mermaid代码已复制到剪贴板");
}

void NodeDiagramPane::openOnlineEditor()
{
    QDesktopServices::openUrl(QUrl(QString::fromLatin1(kOnlineEditorUrl)));
    spdlog::info("打开Mermaid在线编辑器");
}
