#pragma once

#include "encoding/node_source.h"

#include <QPointer>

class QDMNodeContentWidget;

// The encoder's view of a node through its content widget and the graph
// around it. The widget is held by a guarded pointer and the node by the
// widget's weak reference, so a widget or node that has gone away reads as
// absent instead of being used.
namespace encoding {

class ContentWidgetSource : public EncoderNodeSource {
public:
    explicit ContentWidgetSource(QDMNodeContentWidget* widget);

    bool isAlive() const override;
    QList<QPair<QString, QString>> statesInOrder() const override;
    QMap<QString, QString> states() const override;
    QMap<QString, QStringList> stateMutex() const override;
    QMap<QString, QString> actions() const override;
    QMap<QString, bool> stateTriggered() const override;
    QMap<QString, bool> actionTriggered() const override;
    QMap<QString, QPair<QString, QString>> objects() const override;
    QString programCode() const override;
    std::optional<OwningNode> owningNode() const override;
    QList<ConnectedNode> connectedNodes() const override;

private:
    QPointer<QDMNodeContentWidget> m_widget;
};

} // namespace encoding
