#include "app/comm_interface_row_tables.h"

#include "encoding/comm_interface_encoding.h"
#include "app/comm_interface_rows.h"
#include "app/wheel_guard.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace comminterface;

namespace {

QSpinBox* makeSpin(int minimum, int maximum, int value)
{
    auto* spin = new QSpinBox;
    spin->setRange(minimum, maximum);
    spin->setValue(value);
    return spin;
}

QComboBox* makeChoice(const QStringList& items, const QString& current)
{
    auto* box = new QComboBox;
    box->addItems(items);
    const int index = items.indexOf(current);
    box->setCurrentIndex(index < 0 ? 0 : index);
    return box;
}

// Replaces a line edit's text after a user edit when a rule rewrote it;
// the cursor stays where it was, within the new text and after `minimum`.
void rewriteEdited(QLineEdit* edit, const QString& rewritten, int minimum)
{
    if (rewritten == edit->text())
        return;
    const int cursor = edit->cursorPosition();
    const int oldLength = int(edit->text().size());
    const QSignalBlocker block(edit);
    edit->setText(rewritten);
    edit->setCursorPosition(cursorAfterRewrite(cursor, oldLength, int(rewritten.size()), minimum));
}

} // namespace

ConfigRowTable::ConfigRowTable(const QStringList& headers, QAbstractItemModel* flagModel, QWidget* parent)
    : QWidget(parent), m_flagModel(flagModel)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_table = new QTableWidget(0, int(headers.size()), this);
    m_table->setHorizontalHeaderLabels(headers);
    m_table->verticalHeader()->setVisible(false);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(m_table, 1);

    auto* buttons = new QHBoxLayout;
    m_addButton = new QPushButton(QStringLiteral("添加配置行"), this);
    m_removeButton = new QPushButton(QStringLiteral("移除配置行"), this);
    m_removeButton->setEnabled(false);
    buttons->addStretch();
    buttons->addWidget(m_addButton);
    buttons->addWidget(m_removeButton);
    layout->addLayout(buttons);

    connect(m_removeButton, &QPushButton::clicked, this, &ConfigRowTable::removeCurrentRow);
    connect(m_table, &QTableWidget::currentCellChanged, this,
            [this](int currentRow, int, int, int) { m_removeButton->setEnabled(currentRow >= 0); });
}

void ConfigRowTable::removeCurrentRow()
{
    const int row = m_table->currentRow();
    if (row < 0)
        return;
    m_table->removeRow(row);
    m_nextSequence = 1;
    for (int r = 0; r < m_table->rowCount(); ++r) {
        if (auto* label = qobject_cast<QLabel*>(m_table->cellWidget(r, 0)))
            label->setText(QString::number(m_nextSequence));
        ++m_nextSequence;
    }
}

int ConfigRowTable::appendNumberedRow()
{
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    auto* label = new QLabel(QString::number(m_nextSequence++));
    label->setAlignment(Qt::AlignCenter);
    m_table->setCellWidget(row, 0, label);
    return row;
}

QComboBox* ConfigRowTable::makeFlagBox(const QString& text)
{
    auto* box = new QComboBox;
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setModel(m_flagModel);
    // No completer: it would filter the thousand shared items on every key
    // and complete a typed B1 to B10 behind the flag rule's back.
    box->setCompleter(nullptr);
    box->setEditText(text);
    connect(box->lineEdit(), &QLineEdit::textEdited, box, [box](const QString& typed) {
        const QString rewritten = flagAfterEdit(typed);
        if (rewritten == typed)
            return;
        QLineEdit* edit = box->lineEdit();
        const int cursor = edit->cursorPosition();
        const QSignalBlocker blockBox(box);
        const QSignalBlocker blockEdit(edit);
        box->setEditText(rewritten);
        edit->setCursorPosition(cursorAfterRewrite(cursor, int(typed.size()), int(rewritten.size()), 1));
    });
    return box;
}

QString ConfigRowTable::sequenceText(int row) const
{
    const auto* label = qobject_cast<QLabel*>(m_table->cellWidget(row, 0));
    return label ? label->text() : QString();
}

namespace {

// What an editor of a row shows; nothing for a cell without one.
QVariant cellValue(const QWidget* cell)
{
    if (const auto* box = qobject_cast<const QComboBox*>(cell))
        return box->currentText();
    if (const auto* edit = qobject_cast<const QLineEdit*>(cell))
        return edit->text();
    if (const auto* spin = qobject_cast<const QSpinBox*>(cell))
        return spin->value();
    return QVariant();
}

} // namespace

QVariantList ConfigRowTable::collectRows(const QStringList& keys) const
{
    QVariantList rows;
    for (int r = 0; r < m_table->rowCount(); ++r) {
        QVariantMap row;
        row.insert(QStringLiteral("seq"), sequenceText(r));
        for (int column = 1; column <= keys.size(); ++column) {
            const QVariant value = cellValue(m_table->cellWidget(r, column));
            if (value.isValid())
                row.insert(keys.at(column - 1), value);
        }
        rows << row;
    }
    return rows;
}

// --- serial rows -----------------------------------------------------------

SerialConfigRowTable::SerialConfigRowTable(QSpinBox* station, QAbstractItemModel* flagModel, QWidget* parent)
    : ConfigRowTable({QStringLiteral("序号"), QStringLiteral("使能标志"), QStringLiteral("本机资料"),
                      QStringLiteral("传输方向"), QStringLiteral("从机资料"), QStringLiteral("数据长度"),
                      QStringLiteral("从机站号"), QStringLiteral("错误标志")},
                     flagModel, parent),
      m_station(station)
{
    connect(addButton(), &QPushButton::clicked, this, [this] {
        addDefaultRow();
        sweepWheelGuard(table());
    });
}

void SerialConfigRowTable::addDefaultRow()
{
    addSerialConfigRow(QStringLiteral("B79"), QString(), QStringLiteral("位:写0x"), QString(), 1, -1,
                       QStringLiteral("B78"));
}

void SerialConfigRowTable::addSerialConfigRow(const QString& enable, const QString& localData,
                                              const QString& direction, const QString& slaveData, int length,
                                              int slaveStation, const QString& errorFlag)
{
    QTableWidget* grid = table();
    const int row = appendNumberedRow();
    QComboBox* enableBox = makeFlagBox(enable);
    grid->setCellWidget(row, 1, enableBox);

    auto* local = new QLineEdit(localData);
    grid->setCellWidget(row, 2, local);
    QComboBox* directionBox = makeChoice(CommInterfaceEncoding::directionTable(), direction);
    grid->setCellWidget(row, 3, directionBox);
    // The defaults follow the direction as loaded, not the box: a stored
    // direction the box does not know keeps empty data fields.
    const DirectionDefaults defaults = directionDefaults(direction);
    if (localData.isEmpty() && !defaults.localPrefix.isEmpty())
        local->setText(defaults.localPrefix + QStringLiteral("0"));

    auto* slave = new QLineEdit(slaveData);
    if (slaveData.isEmpty() && !defaults.slaveDefault.isEmpty())
        slave->setText(defaults.slaveDefault);
    grid->setCellWidget(row, 4, slave);

    grid->setCellWidget(row, 5, makeSpin(1, 125, length));
    const int station = slaveStation < 0 && m_station ? m_station->value() : slaveStation;
    grid->setCellWidget(row, 6, makeSpin(1, 247, station));
    grid->setCellWidget(row, 7, makeFlagBox(errorFlag));

    // Connected only now, so loading a row changes none of its texts.
    connect(directionBox, &QComboBox::currentTextChanged, local, [local, slave](const QString& text) {
        const DirectionDefaults chosen = directionDefaults(text);
        if (!chosen.localPrefix.isEmpty())
            local->setText(chosen.localPrefix + QStringLiteral("0"));
        if (!chosen.slaveDefault.isEmpty())
            slave->setText(chosen.slaveDefault);
    });
    connect(local, &QLineEdit::textEdited, local, [local, directionBox](const QString& typed) {
        const QString rewritten = localDataAfterEdit(typed, directionBox->currentText());
        if (rewritten != typed)
            local->setText(rewritten);
    });
    connect(slave, &QLineEdit::textEdited, slave, [slave, directionBox](const QString& typed) {
        const QString rewritten = slaveDataAfterEdit(typed, directionBox->currentText());
        if (rewritten != typed)
            slave->setText(rewritten);
    });
}

QVariantList SerialConfigRowTable::collectSerialConfigRows() const
{
    return collectRows({QStringLiteral("enable"), QStringLiteral("localData"), QStringLiteral("direction"),
                        QStringLiteral("slaveData"), QStringLiteral("length"), QStringLiteral("slaveStation"),
                        QStringLiteral("errorFlag")});
}

// --- CAN rows --------------------------------------------------------------

CanConfigRowTable::CanConfigRowTable(QAbstractItemModel* flagModel, QWidget* parent)
    : ConfigRowTable({QStringLiteral("序号"), QStringLiteral("使能标志"), QStringLiteral("传送方向"),
                      QStringLiteral("扩展功能"), QStringLiteral("扩展地址"), QStringLiteral("匹配STDID"),
                      QStringLiteral("数据长度"), QStringLiteral("错误标志")},
                     flagModel, parent)
{
    table()->setColumnWidth(3, 160);
    table()->setColumnWidth(4, 150);
    table()->setColumnWidth(6, 130);
    connect(addButton(), &QPushButton::clicked, this, [this] {
        addDefaultRow();
        sweepWheelGuard(table());
    });
}

void CanConfigRowTable::addDefaultRow()
{
    addCanConfigRow(QStringLiteral("B79"), QStringLiteral("接收"), QStringLiteral("输入端口扩展"), QVariant(), 1,
                    QVariant(), QStringLiteral("B78"));
}

void CanConfigRowTable::addCanConfigRow(const QString& enable, const QString& direction,
                                        const QString& extFunction, const QVariant& extAddress, int stdId,
                                        const QVariant& length, const QString& errorFlag)
{
    QTableWidget* grid = table();
    const int row = appendNumberedRow();
    grid->setCellWidget(row, 1, makeFlagBox(enable));
    grid->setCellWidget(row, 2, makeChoice({QStringLiteral("接收"), QStringLiteral("发送")}, direction));
    QComboBox* functionBox = makeChoice(CommInterfaceEncoding::canFunctionTable(), extFunction);
    grid->setCellWidget(row, 3, functionBox);
    // Built from the stored function, not from the box: an unknown function
    // shows the first item but keeps the fallback editors.
    buildCanAddressEditor(row, extFunction, extAddress);
    grid->setCellWidget(row, 5, makeSpin(1, 2047, std::max(stdId, 1)));
    buildCanLengthEditor(row, extFunction, length);
    grid->setCellWidget(row, 7, makeFlagBox(errorFlag));

    connect(functionBox, &QComboBox::currentTextChanged, this, [this, functionBox](const QString& function) {
        QTableWidget* grid = table();
        for (int r = 0; r < grid->rowCount(); ++r) {
            if (grid->cellWidget(r, 3) != functionBox)
                continue;
            buildCanAddressEditor(r, function, QVariant());
            buildCanLengthEditor(r, function, QVariant());
            installNoWheel(grid->cellWidget(r, 4));
            installNoWheel(grid->cellWidget(r, 6));
            return;
        }
    });
}

void CanConfigRowTable::buildCanAddressEditor(int row, const QString& function, const QVariant& value)
{
    const CanAddressEditor editor = canAddressEditor(function);
    if (editor.kind == CanAddressEditor::Kind::Text) {
        auto* edit = new QLineEdit(canAddressText(editor, value));
        connect(edit, &QLineEdit::textEdited, edit, [edit, editor](const QString& typed) {
            rewriteEdited(edit, canAddressTextAfterEdit(editor, typed), int(editor.letter.size()));
        });
        table()->setCellWidget(row, 4, edit);
        return;
    }
    auto* spin = makeSpin(0, 65535, canAddressSpinValue(editor, value));
    spin->setPrefix(canAddressPrefix(editor));
    spin->setSuffix(canAddressSuffix(editor, spin->value()));
    connect(spin, &QSpinBox::valueChanged, spin,
            [spin, editor](int shown) { spin->setSuffix(canAddressSuffix(editor, shown)); });
    table()->setCellWidget(row, 4, spin);
}

void CanConfigRowTable::buildCanLengthEditor(int row, const QString& function, const QVariant& value)
{
    const CanLengthEditor editor = canLengthEditor(function);
    auto* spin = makeSpin(1, editor.maximum, canLengthValue(function, value));
    spin->setSuffix(canLengthSuffix(editor, spin->value()));
    connect(spin, &QSpinBox::valueChanged, spin,
            [spin, editor](int shown) { spin->setSuffix(canLengthSuffix(editor, shown)); });
    table()->setCellWidget(row, 6, spin);
}

QVariantList CanConfigRowTable::collectCanConfigRows() const
{
    return collectRows({QStringLiteral("enable"), QStringLiteral("direction"), QStringLiteral("extFunction"),
                        QStringLiteral("extAddress"), QStringLiteral("stdId"), QStringLiteral("length"),
                        QStringLiteral("errorFlag")});
}
