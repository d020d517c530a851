#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QTreeWidget;

// The three-column component tree of the previews: the component, then a
// group of its actuators and a group of its sensors (groups only when they
// have devices). Each device row is (name, type, status).
struct ComponentTreeRows {
    QString name;
    QString type;
    QList<QStringList> actuators;
    QList<QStringList> sensors;
};

void setupComponentTree(QTreeWidget* tree);
void fillComponentTree(QTreeWidget* tree, const ComponentTreeRows& rows);
