#pragma once

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

#include <optional>

class Node;
class QDMNodeContentWidget;

// What the plain-text description of one node is made from: the node's id,
// title and sockets, and, when the node's content view is at hand, what it
// shows (its live edits included).
struct NodeContextSource {
    quint32 id = 0;
    QString nodeTitle;
    QList<std::optional<quint32>> inputs;    // socket ids; nullopt for an empty entry
    QList<std::optional<quint32>> outputs;
    bool hasContent = false;
    QString objectTitle;
    QString description;
    QMap<QString, QString> actions;                       // name -> description
    QMap<QString, QString> states;                        // name -> description
    QMap<QString, QPair<QString, QString>> objects;       // name -> (type, description)
    QMap<QString, QPair<QString, QString>> properties;    // name -> (value, type)
    QString programCode;

    static NodeContextSource of(const Node& node, const QDMNodeContentWidget* content);
};

// The node description text that the node assistant attaches to its
// requests and the mock back end reads back ("【节点ID】: 7\n..." ).
QString nodeContextText(const NodeContextSource& source);

// The requests of the node assistant around a node description text.
namespace node_prompts {

// The question followed by the framed node description.
QString questionWithContext(const QString& question, const QString& context);
QString generateCode(const QString& context);
QString optimize(const QString& context);
QString explain(const QString& context);
QString suggestConnections(const QString& context);
QString analysis(const QString& context);
QString controlSummary(const QString& context, const QString& code);

} // namespace node_prompts
