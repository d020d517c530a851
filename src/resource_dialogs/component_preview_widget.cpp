#include "resource_dialogs/component_preview_widget.h"

#include "resource_dialogs/component_tree.h"

#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

ComponentPreviewWidget::ComponentPreviewWidget(QWidget* parent) : QWidget(parent)
{
    setupUI();
}

void ComponentPreviewWidget::setupUI()
{
    auto* layout = new QVBoxLayout(this);
    m_summary = new QLabel(this);
    m_summary->setWordWrap(true);
    m_summary->setStyleSheet(QStringLiteral(
        "QLabel { padding: 8px; background-color: #f0f0f0; border: 1px solid #ccc; border-radius: 4px; }"));
    m_summary->setTextFormat(Qt::RichText);
    layout->addWidget(m_summary);
    m_tree = new QTreeWidget(this);
    setupComponentTree(m_tree);
    layout->addWidget(m_tree);
}

namespace {

QList<QStringList> deviceRows(const QList<ComponentConfigDialog::DeviceConfig>& records)
{
    QList<QStringList> rows;
    for (const ComponentConfigDialog::DeviceConfig& record : records)
        rows << QStringList{record.name, record.type,
                            record.enabled ? QStringLiteral("启用") : QStringLiteral("禁用")};
    return rows;
}

} // namespace

void ComponentPreviewWidget::updatePreview(const QString& name, const QString& type,
                                           const QList<ComponentConfigDialog::DeviceConfig>& actuators,
                                           const QList<ComponentConfigDialog::DeviceConfig>& sensors)
{
    m_summary->setText(QStringLiteral("<b>组件：%1</b><br>类型：%2<br>执行器数量：%3<br>传感器数量：%4")
                           .arg((name.isEmpty() ? QStringLiteral("未命名") : name).toHtmlEscaped(), type.toHtmlEscaped(),
                                QString::number(actuators.size()), QString::number(sensors.size())));
    fillComponentTree(m_tree, {name, type, deviceRows(actuators), deviceRows(sensors)});
}
