/*
 * Adapts the content widget to the interface the insertion dialogs work with: each call is passed
 * straight to the widget, and nothing is cached here, so an answer reflects the widget's state at
 * the time of the call. Changes travel the other way through two signals relayed in the
 * constructor.
 */
#include "node_content/content_node_items.h"

#include "node_content/node_content_widget.h"

ContentNodeItems::ContentNodeItems(QDMNodeContentWidget& content) : NodeItems(&content), m_content(content)
{
    // The widget's signal is tied directly to this object's own signal, so a change made
    // elsewhere, for example in the panel, also reaches whoever listens to this object.
    connect(&content, &QDMNodeContentWidget::actionsChanged, this, &NodeItems::actionsChanged);
    connect(&content, &QDMNodeContentWidget::statesChanged, this, &NodeItems::statesChanged);
}

QMap<QString, QString> ContentNodeItems::actions() const { return m_content.getActions(); }
void ContentNodeItems::addAction(const QString& name, const QString& description) { m_content.addAction(name, description); }
void ContentNodeItems::removeAction(const QString& name) { m_content.removeAction(name); }
bool ContentNodeItems::renameAction(const QString& from, const QString& to, const QString& description)
{
    return m_content.renameAction(from, to, description);
}
QList<QPair<QString, QString>> ContentNodeItems::statesInOrder() const { return m_content.getStatesInOrder(); }
QMap<QString, QStringList> ContentNodeItems::stateMutex() const { return m_content.getStateMutex(); }
void ContentNodeItems::addState(const QString& name, const QString& description) { m_content.addState(name, description); }
void ContentNodeItems::removeState(const QString& name) { m_content.removeState(name); }
void ContentNodeItems::setStateMutex(const QString& name, const QStringList& exclusive)
{
    m_content.setStateMutex(name, exclusive);
}
bool ContentNodeItems::renameState(const QString& from, const QString& to, const QString& description)
{
    return m_content.renameState(from, to, description);
}
void ContentNodeItems::showEditDialog() { m_content.showEditDialog(); }
