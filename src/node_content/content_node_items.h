#pragma once

#include "instruction_editor/node_items.h"

class QDMNodeContentWidget;

// The insertion dialogs' view of a node's actions and states: every call
// goes through the content view, so its panel tables and listeners follow.
// A child of the content view; it lives as long as the view.
class ContentNodeItems : public NodeItems {
    Q_OBJECT
public:
    explicit ContentNodeItems(QDMNodeContentWidget& content);

    QMap<QString, QString> actions() const override;
    void addAction(const QString& name, const QString& description) override;
    void removeAction(const QString& name) override;
    bool renameAction(const QString& from, const QString& to, const QString& description) override;
    QList<QPair<QString, QString>> statesInOrder() const override;
    QMap<QString, QStringList> stateMutex() const override;
    void addState(const QString& name, const QString& description) override;
    void removeState(const QString& name) override;
    void setStateMutex(const QString& name, const QStringList& exclusive) override;
    bool renameState(const QString& from, const QString& to, const QString& description) override;
    void showEditDialog() override;

private:
    QDMNodeContentWidget& m_content;
};
