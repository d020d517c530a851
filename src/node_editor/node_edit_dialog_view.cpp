// The node edit dialog's zoom, full screen, theme and the switch of its
// right-hand tabs to the AI assistant.

#include "node_editor/node_edit_dialog.h"

#include "graph/node_editor_title_bar.h"
#include "graph/node_node.h"
#include "node_content/node_content_widget.h"

#include <QAction>
#include <QTabWidget>

#include <spdlog/spdlog.h>


// Controls how the dialog's window looks: its size, full screen state, colours and the selected
// right-hand tab. The zoom commands work out a factor within the limits and pass it to
// updateDialogZoom, which lets m_zoom turn it into a size and then resizes the window. m_zoom also
// holds the full screen state, during which the zoom commands do nothing. Style sheets come from
// the content widget, so dialog and content share one source.
QString NodeEditDialog::buildDialogStyleSheet(const QColor& background, const QColor& title)
{
    return QDMNodeContentWidget::buildDialogStyleSheet(background, title);
}

void NodeEditDialog::applyCurrentTheme(QWidget* widget) const
{
    if (m_content)
        m_content->applyCurrentTheme(widget);
}

void NodeEditDialog::onNodeColorChanged()
{
    const auto n = node();
    // A custom background takes precedence, so a change of the node's colour then alters neither
    // the body nor the title bar.
    if (!n || customBackground().isValid())
        return;
    m_body->setStyleSheet(buildDialogStyleSheet(n->getBackgroundColor(), n->getTitleColor()));
    if (m_titleBar) {
        QColor bar = n->getTitleColor().toRgb();
        // The bar is made opaque even if the node's title colour is translucent.
        bar.setAlpha(255);
        m_titleBar->setColors(bar, QColor());
    }
}

void NodeEditDialog::updateDialogZoom(double factor)
{
    // The window does not go below its minimum size; the stored normal
    // size stays the computed one, so zooming back in starts from it.
    const QSize size = m_zoom.zoomTo(factor);
    resize(size);
    spdlog::debug("窗口大小更新为: {}x{} ({}%)", size.width(), size.height(), int(m_zoom.factor() * 100));
}

void NodeEditDialog::onDialogZoomIn()
{
    if (m_zoom.fullScreen())
        return;
    // The limit cuts the last step short, so the factor ends exactly on the maximum.
    updateDialogZoom(std::min(m_zoom.factor() + DialogZoom::kStep, DialogZoom::kMaximum));
    spdlog::info("窗口放大到 {}%", int(m_zoom.factor() * 100));
}

void NodeEditDialog::onDialogZoomOut()
{
    if (m_zoom.fullScreen())
        return;
    updateDialogZoom(std::max(m_zoom.factor() - DialogZoom::kStep, DialogZoom::kMinimum));
    spdlog::info("窗口缩小到 {}%", int(m_zoom.factor() * 100));
}

void NodeEditDialog::onDialogZoomReset()
{
    if (m_zoom.fullScreen())
        return;
    updateDialogZoom(1.0);
    spdlog::info("窗口重置为100%");
}

void NodeEditDialog::onDialogToggleFullscreen()
{
    if (m_zoom.fullScreen()) {
        // Leaves full screen before resizing, so the stored size applies to the normal window.
        showNormal();
        resize(m_zoom.leaveFullScreen());
        if (m_fullScreenAction) {
            m_fullScreenAction->setText(QStringLiteral("⛶ 全屏"));
            m_fullScreenAction->setChecked(false);
        }
        spdlog::info("退出全屏模式");
        return;
    }
    // The size has to be taken before showFullScreen, or the full screen size would be stored as
    // the one to return to.
    m_zoom.enterFullScreen(size());
    showFullScreen();
    if (m_fullScreenAction) {
        m_fullScreenAction->setText(QStringLiteral("⊡ 还原"));
        m_fullScreenAction->setChecked(true);
    }
    spdlog::info("进入全屏模式");
}

void NodeEditDialog::onToggleAIAssistant() { toggleAIAssistantMode(); }

void NodeEditDialog::toggleAIAssistantMode()
{
    if (!m_rightTabs)
        return;
    // Showing the assistant's page hands it the node (the pane's hook).
    m_rightTabs->setCurrentIndex(m_rightTabs->currentIndex() == AssistantPane ? EncodingPane : AssistantPane);
}

// Only ever switches towards the assistant, while the toggle goes from there to the encoding pane,
// whichever pane was open before.
void NodeEditDialog::switchToAIAssistant()
{
    if (!m_rightTabs) {
        spdlog::warn("右侧Tab页组件未初始化，无法切换");
        return;
    }
    m_rightTabs->setCurrentIndex(AssistantPane);
    spdlog::info("已切换到AI助手Tab页");
}
