/*
 * Shows a node's program as a Mermaid diagram beside the edit dialog's text and keeps the picture
 * in step with edits. An edit in the dialog goes through scheduleMermaidRefresh to the binding,
 * which is handed refreshMermaidDiagram as its refresh callback; tab switches and the refresh
 * button draw at once. The source is the state diagram view's text while that tab is current, else
 * a flowchart made from the program. A refresh needs the preview to be visible, so edits made
 * while it is hidden are picked up by a later refresh, such as the one in onShown.
 */
#include "node_content/node_diagram_pane.h"

#include "diagrams/mermaid_preview_widget.h"
#include "dialogs/wrapping_row_layout.h"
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

const char kTitleStyle[] = "QLabel {    font-weight: bold;    color: #555555;    font-size: 11pt;    padding: 5px 0; }";
const char kAutoRefreshBoxStyle[] =
    "QCheckBox {    font-size: 10pt;    color: #555555;    spacing: 5px; }QCheckBox::indicator {    width: 16px;    "
    "height: 16px; }";
const char kPreviewStyle[] =
    "MermaidPreviewWidget {   border: 2px solid #d0d0d0;   border-radius: 4px;   background-color: #ffffff;}";

// The three buttons differ in their colours only: background, hovered, pressed.
QString buttonStyle(const char* background, const char* hovered, const char* pressed)
{
    // The pressed padding of 9px above and 7px below adds up to the same 16px as the normal 8px on
    // both sides, so the label moves down a pixel while the button keeps its height.
    return QStringLiteral("QPushButton {   background-color: %1;   color: white;   border: none;   padding: 8px 20px;   "
                          "border-radius: 5px;   font-size: 10pt;   font-weight: 600;}QPushButton:hover {   "
                          "background-color: %2;}QPushButton:pressed {   background-color: %3;   padding-top: 9px;   "
                          "padding-bottom: 7px;}")
        .arg(QLatin1String(background), QLatin1String(hovered), QLatin1String(pressed));
}

} // namespace

NodeDiagramPane::NodeDiagramPane(QDMNodeContentWidget* content, NodeDialogLocator locator, QWidget* parent)
    : QWidget(parent),
      m_content(content),
      m_binding(
          this, std::move(locator), kRefreshDelayMs, [this]() { refreshMermaidDiagram(); },
          [this]() { connectToDialog(); })
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);
    auto* header = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("Mermaid流程图预览:"));
    title->setStyleSheet(QString::fromUtf8(kTitleStyle));
    header->addWidget(title);
    header->addStretch();
    m_autoRefreshBox = new QCheckBox(QStringLiteral("自动刷新"));
    // Checked before the signal is connected below, so building the pane does not set off a
    // refresh.
    m_autoRefreshBox->setChecked(true);
    m_autoRefreshBox->setStyleSheet(QString::fromUtf8(kAutoRefreshBoxStyle));
    header->addWidget(m_autoRefreshBox);
    layout->addLayout(header);
    m_preview = new MermaidPreviewWidget;
    m_preview->setStyleSheet(QString::fromUtf8(kPreviewStyle));
    layout->addWidget(m_preview, 1);
    // Where the pane is narrower than the three buttons side by side (the
    // panel beside the dialog's columns on a laptop screen), they go on
    // further lines, each with its whole text, instead of being squeezed.
    auto* buttons = new WrappingRowLayout;
    m_refreshButton = new QPushButton(QStringLiteral("🔄 刷新流程图"));
    m_copyButton = new QPushButton(QStringLiteral("📋 复制代码"));
    m_onlineButton = new QPushButton(QStringLiteral("🌐 在线预览"));
    const std::pair<QPushButton*, QString> styled[] = {{m_refreshButton, buttonStyle("#27ae60", "#229954", "#1e8449")},
                                                       {m_copyButton, buttonStyle("#3498db", "#2980b9", "#21618c")},
                                                       {m_onlineButton, buttonStyle("#9b59b6", "#8e44ad", "#7d3c98")}};
    for (const auto& [button, style] : styled) {
        // In a QDialog push buttons are auto-default, so Enter in a field could press one of these
        // instead of staying with the field.
        button->setAutoDefault(false);
        button->setFixedHeight(35);
        button->setStyleSheet(style);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);

    connect(m_autoRefreshBox, &QCheckBox::stateChanged, this,
            [this](int state) { onMermaidAutoRefreshChanged(Qt::CheckState(state)); });
    connect(m_refreshButton, &QPushButton::clicked, this, &NodeDiagramPane::onRefreshMermaid);
    connect(m_copyButton, &QPushButton::clicked, this, &NodeDiagramPane::copyDiagramSource);
    connect(m_onlineButton, &QPushButton::clicked, this, &NodeDiagramPane::openOnlineEditor);
}

// Handed to the binding as its connect callback. The program editor has to exist by then, while
// the state diagram view and the format tabs are optional.
void NodeDiagramPane::connectToDialog()
{
    connect(widgets().program, &QTextEdit::textChanged, this, [this]() {
        if (stateDiagramTabCurrent())
            fillStateDiagramView();
        scheduleMermaidRefresh();
    });
    if (widgets().stateDiagramView) {
        connect(widgets().stateDiagramView, &QTextEdit::textChanged, this, [this]() {
            if (!m_fillingView)
                scheduleMermaidRefresh();
        });
        // A refill of the view counts as a change too: the diagram drawn at
        // once on the switch is drawn again from the settled view.
        connect(widgets().stateDiagramView, &QTextEdit::textChanged, this, &NodeDiagramPane::scheduleMermaidRefresh);
    }
    if (widgets().formatTabs)
        connect(widgets().formatTabs, &QTabWidget::currentChanged, this, &NodeDiagramPane::onFormatTabChanged);
}

// True only if the view exists as well, so a caller that gets true may use stateDiagramView
// without a check of its own.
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
    // The view is filled before the refresh because the refresh reads the view's text on this tab;
    // the other way round it would draw the previous program.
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
    // isVisible() is also false when a parent is hidden, so nothing is queued while the dialog is
    // closed.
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
    // Leaves before m_lastDiagramSource is touched, so a copy still yields the source of the last
    // diagram handed to the preview.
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
    // The flag is stored first; a partly checked state would count as off. Turning the box on
    // draws at once to catch up with edits that were not scheduled meanwhile.
    m_autoRefresh = state == Qt::Checked;
    if (m_autoRefresh)
        refreshMermaidDiagram();
    spdlog::info("Mermaid自动刷新已{}", onOff(m_autoRefresh));
}

void NodeDiagramPane::setMermaidAutoRefresh(bool enabled)
{
    m_autoRefresh = enabled;
    {
        // With the box's signal blocked, onMermaidAutoRefreshChanged does not run, so the flag is
        // set by hand above and enabling it here, unlike a click on the box, draws nothing.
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
    // The tab is switched before the refresh, since a preview on a hidden page would make the
    // refresh return early.
    widgets().rightTabs->setCurrentIndex(1);
    if (m_autoRefresh)
        refreshMermaidDiagram();
    spdlog::info("已切换到Mermaid流程图Tab页");
}

void NodeDiagramPane::onShown()
{
    // With automatic refresh off, the diagram drawn earlier stays until the button is pressed.
    if (!m_autoRefresh)
        return;
    refreshMermaidDiagram();
    spdlog::info("切换到流程图Tab页，自动刷新Mermaid流程图");
}

void NodeDiagramPane::copyDiagramSource()
{
    // Before the first successful refresh there is no source yet, and the clipboard receives an
    // empty text.
    QGuiApplication::clipboard()->setText(m_lastDiagramSource);
    spdlog::info("Mermaid代码已复制到剪贴板");
}

void NodeDiagramPane::openOnlineEditor()
{
    // Only the fixed address is opened; the diagram does not travel with it, so the user pastes it
    // in after copying.
    QDesktopServices::openUrl(QUrl(QString::fromLatin1(kOnlineEditorUrl)));
    spdlog::info("打开Mermaid在线编辑器");
}
