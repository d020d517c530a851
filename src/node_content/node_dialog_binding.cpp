/*
 * Looks up the dialog's widgets through the locator, asking again on each bind() until a program
 * editor turns up, and runs the delayed refresh from one single-shot timer.
 */
#include "node_content/node_dialog_binding.h"

NodeDialogBinding::NodeDialogBinding(QObject* pane, NodeDialogLocator locator, int refreshDelayMs,
                                     std::function<void()> refresh, std::function<void()> connectWidgets)
    : m_locator(std::move(locator)), m_connectWidgets(std::move(connectWidgets))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(refreshDelayMs);
    QObject::connect(&m_timer, &QTimer::timeout, pane, std::move(refresh));
    QTimer::singleShot(0, pane, [this]() { bind(); });
}

void NodeDialogBinding::bind()
{
    if (m_bound || !m_locator)
        return;
    m_widgets = m_locator();
    if (!m_widgets.program)
        return;
    // Set before the callback, so a bind() made inside it returns at once.
    m_bound = true;
    if (m_connectWidgets)
        m_connectWidgets();
}
