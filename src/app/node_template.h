#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

// What the node object of a node template asks for, read with the
// defaults a missing or mistyped key gets.
struct NodeTemplate {
    struct Property {
        QString name;
        QString value;
        QString type;
    };
    struct Entry {   // a state or an action
        QString name;
        QString description;
    };

    QString title;
    int inputs = 1;
    int outputs = 1;
    QString nodeType;
    QString textContent;
    QString labelText;
    QString description;
    QList<Property> properties;
    QList<Entry> states;
    QList<Entry> actions;

    static NodeTemplate fromNodeObject(const QJsonObject& nodeObject);
};
