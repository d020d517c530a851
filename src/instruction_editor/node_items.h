#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

class QWidget;

// The node's actions and states as the insertion dialogs edit them. The
// node's content view implements it over the node's own model and hands it
// to its editors (NodeHooks::items); every change goes to the node at once
// and is announced by the two signals.
class NodeItems : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Actions (name -> description); in a state-diagram node they are its transitions.
    virtual QMap<QString, QString> actions() const = 0;
    // Adds an action, or gives an existing one this description.
    virtual void addAction(const QString& name, const QString& description) = 0;
    virtual void removeAction(const QString& name) = 0;
    // Another name and description with the action's trigger flags; false
    // when `from` is gone or `to` is another action.
    virtual bool renameAction(const QString& from, const QString& to, const QString& description) = 0;

    // States in the order they were added, and their exclusion lists.
    virtual QList<QPair<QString, QString>> statesInOrder() const = 0;
    virtual QMap<QString, QStringList> stateMutex() const = 0;
    // Adds a state at the end, or gives an existing one this description in place.
    virtual void addState(const QString& name, const QString& description) = 0;
    virtual void removeState(const QString& name) = 0;
    virtual void setStateMutex(const QString& name, const QStringList& exclusive) = 0;
    // Renames in place: position, trigger flag and exclusions go with it.
    virtual bool renameState(const QString& from, const QString& to, const QString& description) = 0;

    // The node's edit window ("管理…"), shown without waiting.
    virtual void showEditDialog() = 0;

signals:
    void actionsChanged();
    void statesChanged();
};
