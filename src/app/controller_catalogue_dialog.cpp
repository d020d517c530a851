/*
 * Shows a modal list of model codes and, below it, the parameters of one model at a time. The
 * constructor builds the window with three empty layouts, loads the models and shows the first; a
 * double click on a row then calls showModelDetails, which empties those layouts and fills them
 * again from catalogue::detailsOf. A row of the list and an index in m_models are the same number,
 * so the list must keep the order of the array. The file is read once, on construction.
 */
#include "app/controller_catalogue_dialog.h"

#include "dialogs/window_size.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>

#include <spdlog/spdlog.h>

namespace {

// Only the body of a rule: tableFrame puts QFrame# and the object name in front, so the border
// goes to that frame alone and not to the table inside, which is a QFrame too.
const QString kFrameRule = QStringLiteral("{background:#ffffff;border:1px solid #e5e7eb;border-radius:8px;}");
const QString kTableRules = QStringLiteral(
    "QTableWidget{background:transparent;border:none;}QTableWidget::item{padding-left:8px;}"
    "QHeaderView::section{background:#f3f4f6;color:#6b7280;border:none;border-bottom:1px solid #e5e7eb;padding-left:8px;}");
const QString kSelectedRule = QStringLiteral("QTableWidget::item:selected{background:#eef2ff;color:#1d4ed8;}");
const QString kMutedStyle = QStringLiteral("color:#6b7280;");
const QString kEmptyStyle = QStringLiteral("color:#9ca3af;");

// A frame named `name` around a table styled like the model list.
QFrame* tableFrame(const QString& name, const QString& rules, QTableWidget* table)
{
    auto* frame = new QFrame;
    frame->setObjectName(name);
    frame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    frame->setStyleSheet(QStringLiteral("QFrame#") + name + kFrameRule + rules);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(table);
    table->verticalHeader()->setVisible(false);
    table->verticalHeader()->setDefaultSectionSize(26);
    table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    table->horizontalHeader()->setFixedHeight(28);
    table->setShowGrid(false);
    table->setFrameShape(QFrame::NoFrame);
    // Without edit triggers a double click in the model list opens no cell editor, so it can serve
    // to choose the row.
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->viewport()->setAutoFillBackground(false);
    return frame;
}

// takeAt hands the item over, so it is deleted here. A nested layout is its own item: it is
// emptied first and then goes with the item, while a spacer has neither widget nor layout. The
// layout passed in stays for new content.
void clearLayout(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        // Deleted at once, not later: the calls come from the constructor or from a signal of
        // m_list, which lies outside the layouts cleared.
        if (QWidget* widget = item->widget())
            delete widget;
        if (QLayout* child = item->layout())
            clearLayout(child);
        delete item;
    }
}

QVBoxLayout* bareColumn()
{
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return column;
}

QLabel* valueLabel(const QString& value)
{
    auto* label = new QLabel(value.isEmpty() ? QStringLiteral("—") : value);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    if (value.isEmpty())
        label->setStyleSheet(kEmptyStyle);
    return label;
}

} // namespace

ModelCatalogueDialog::ModelCatalogueDialog(QWidget* parent, const QString& path) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("型号选择"));
    setModal(true);
    window_size::resizeWithinScreen(this, {860, 820});
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(10);

    m_list = new QTableWidget(0, 1);
    m_list->setHorizontalHeaderLabels({QStringLiteral("型号编码")});
    m_list->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setFixedHeight(216);
    layout->addWidget(tableFrame(QStringLiteral("tableBox"), kTableRules + kSelectedRule, m_list));

    m_hint = new QLabel(QStringLiteral("以下是该型号的参数数据，请仔细阅读"));
    m_hint->setStyleSheet(QStringLiteral("color:#6b7280;font-size:12px;"));
    m_hint->setContentsMargins(2, 0, 0, 0);
    layout->addWidget(m_hint);

    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* detail = new QWidget;
    auto* detailLayout = new QVBoxLayout(detail);
    detailLayout->setContentsMargins(2, 4, 2, 4);
    detailLayout->setSpacing(0);
    m_top = bareColumn();
    detailLayout->addLayout(m_top);
    detailLayout->addSpacing(14);
    auto* columns = new QHBoxLayout;
    columns->setSpacing(28);
    m_left = bareColumn();
    m_right = bareColumn();
    columns->addLayout(m_left, 1);
    columns->addLayout(m_right, 1);
    detailLayout->addLayout(columns);
    detailLayout->addStretch();
    scroll->setWidget(detail);
    layout->addWidget(scroll, 1);

    m_models = catalogue::loadModels(path);
    // loadModels gives an empty array for a missing or broken file too; the dialog then has no
    // rows and no double click connected.
    if (m_models.isEmpty()) {
        spdlog::error("型号数据.json 读取失败或内容为空：{}", path.toStdString());
        m_hint->setText(QStringLiteral("型号数据未加载，请查看日志"));
        return;
    }
    m_list->setRowCount(int(m_models.size()));
    for (int i = 0; i < m_models.size(); ++i)
        m_list->setItem(i, 0, new QTableWidgetItem(catalogue::modelCode(m_models.at(i))));
    connect(m_list, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { showModelDetails(row); });
    // Selecting only highlights the row, as nothing here is connected to the selection; the
    // details need their own call.
    m_list->selectRow(0);
    showModelDetails(0);
}

void ModelCatalogueDialog::showModelDetails(int row)
{
    if (row < 0 || row >= m_models.size())
        return;
    m_shownRow = row;
    for (QVBoxLayout* area : {m_top, m_left, m_right})
        clearLayout(area);
    const catalogue::ModelDetails details = catalogue::detailsOf(m_models.at(row));
    if (details.hasAxisTable)
        addAxisTable(details.axes);
    addFieldSection(m_right, 0, QStringLiteral("轴参数"), details.axisNotes);
    // The 16 pixels part this section from the axis notes; with no note rows it starts at the top
    // of the column.
    addFieldSection(m_right, details.axisNotes.isEmpty() ? 0 : 16, QStringLiteral("通信与扩展"), details.communication);
    addFieldSection(m_left, 0, QStringLiteral("输入电源"), details.inputPower);
    addFieldSection(m_left, 16, QStringLiteral("普通 IO"), details.normalIo);
    addFieldSection(m_left, 16, QStringLiteral("高速 IO"), details.highSpeedIo);
    // The stretch keeps the sections at the top when the other column is taller; clearLayout
    // removes it before the next model.
    m_left->addStretch();
    m_right->addStretch();
}

void ModelCatalogueDialog::addAxisTable(const catalogue::AxisTable& axes)
{
    const int rows = int(axes.rows.size());
    auto* table = new QTableWidget(rows, int(axes.columns.size()));
    table->setHorizontalHeaderLabels(axes.columns);
    QHeaderView* header = table->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Stretch);
    // Must follow the call for all sections, which would overwrite the fixed mode. Column 0 exists
    // even when no key is kept, since axisTable starts with 轴.
    header->setSectionResizeMode(0, QHeaderView::Fixed);
    header->resizeSection(0, 56);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setWordWrap(false);
    // Rows of 26 and a header of 28, as tableFrame sets them, plus 2 to spare: 4 axes give 134. A
    // change of either height there must be made here too, or the table no longer fits its rows.
    table->setFixedHeight(rows * 26 + 30);
    for (int i = 0; i < rows; ++i) {
        const QStringList& cells = axes.rows.at(i);
        for (int k = 0; k < cells.size(); ++k) {
            const bool empty = k > 0 && cells.at(k).isEmpty();
            auto* item = new QTableWidgetItem(empty ? QStringLiteral("—") : cells.at(k));
            if (empty)
                item->setForeground(QColor(QStringLiteral("#9ca3af")));
            table->setItem(i, k, item);
        }
    }
    m_top->addWidget(tableFrame(QStringLiteral("axisBox"), kTableRules, table));
}

void ModelCatalogueDialog::addFieldSection(QVBoxLayout* column, int spacingBefore, const QString& title,
                                           const QList<catalogue::FieldRow>& rows)
{
    if (!catalogue::sectionShown(rows))
        return;
    // Comes after the test above, so a section not shown leaves no gap.
    column->addSpacing(spacingBefore);
    auto* section = new QWidget;
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    if (!title.isEmpty()) {
        auto* titleLabel = new QLabel(title);
        titleLabel->setStyleSheet(kMutedStyle);
        layout->addWidget(titleLabel);
    }
    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(6);
    grid->setColumnMinimumWidth(0, 80);
    grid->setColumnStretch(1, 1);
    for (int i = 0; i < rows.size(); ++i) {
        const catalogue::FieldRow& row = rows.at(i);
        // A row without label, such as the input power, spans both columns. In a section that is
        // shown, a row with an empty value still appears, with a dash.
        if (row.label.isEmpty()) {
            grid->addWidget(valueLabel(row.value), i, 0, 1, 2);
            continue;
        }
        auto* label = new QLabel(row.label);
        label->setStyleSheet(kMutedStyle);
        grid->addWidget(label, i, 0);
        grid->addWidget(valueLabel(row.value), i, 1);
    }
    layout->addLayout(grid);
    column->addWidget(section);
}
