#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class TypedVariableManager;

// What the resource panel's variable tab shows of the global variables:
// one group per type (G, W, V, F, T, C) that has any, its named variables
// in index order, and the usage statistics line.
class VariableOverview {
public:
    struct Item {
        QStringList columns;   // marker and name, address, value (cut), "全局"
        QString tooltip;
        bool used = false;
    };
    struct Group {
        QString typeCode;
        QString title;        // "[G] 无符号16位"
        QString countText;    // every global variable of the type, named or not
        QList<Item> items;
    };

    static VariableOverview build(TypedVariableManager& store);

    const QList<Group>& groups() const { return m_groups; }
    int total() const { return m_total; }   // named global variables
    int used() const { return m_used; }
    QString statisticsText() const;

    // The group name of a type code ("无符号16位" for G), empty for others.
    static QString groupName(const QString& typeCode);
    // A value text longer than 20 characters as its first 17 and "...".
    static QString shortValue(const QString& text);

private:
    QList<Group> m_groups;
    int m_total = 0;
    int m_used = 0;
};
