#pragma once

#include "resources/component_config_dialog.h"

#include <QList>
#include <QWidget>

class QLabel;
class QTreeWidget;

// Shows a component from its device records: a summary label above the
// component tree. Display only.
class ComponentPreviewWidget : public QWidget {
    Q_OBJECT

public:
    explicit ComponentPreviewWidget(QWidget* parent = nullptr);

    void updatePreview(const QString& name, const QString& type,
                       const QList<ComponentConfigDialog::DeviceConfig>& actuators,
                       const QList<ComponentConfigDialog::DeviceConfig>& sensors);

    QLabel* summaryLabel() const { return m_summary; }
    QTreeWidget* tree() const { return m_tree; }

private:
    void setupUI();

    QTreeWidget* m_tree = nullptr;
    QLabel* m_summary = nullptr;
};
