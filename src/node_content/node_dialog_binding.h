#pragma once

#include "node_content/node_dialog_widgets.h"

#include <QTimer>

#include <functional>

class QObject;

// A side pane's hold on the node edit dialog it sits in, and its refresh
// timer. The dialog is complete only once control returns to the event loop,
// so the widgets are looked up then, or earlier when the pane needs them;
// the first answer with a program editor is kept and the pane connects to it
// exactly once. Edits come in bursts: each one starts the single-shot timer
// again, and the pane refreshes when it runs out.
class NodeDialogBinding {
public:
    NodeDialogBinding(QObject* pane, NodeDialogLocator locator, int refreshDelayMs, std::function<void()> refresh,
                      std::function<void()> connectWidgets);

    // Looks the widgets up until they are there; later calls do nothing.
    void bind();
    const NodeDialogWidgets& widgets() const { return m_widgets; }

    void scheduleRefresh() { m_timer.start(); }
    void cancelRefresh() { m_timer.stop(); }
    QTimer* refreshTimer() { return &m_timer; }

private:
    NodeDialogLocator m_locator;
    std::function<void()> m_connectWidgets;
    NodeDialogWidgets m_widgets;
    bool m_bound = false;
    QTimer m_timer;
};
