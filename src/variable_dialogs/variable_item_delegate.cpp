/*
 * Supplies the editors for the variable table and carries values between them and the model. The
 * view calls createEditor, then setEditorData to fill the editor, and setModelData to write the
 * result back; the last two recognise the editor by its widget class, so a new kind of editor
 * needs a branch in both. The spin box editors take a type code that adjusts their limits.
 * Painting and size hints come from the base class, and the separate paint helpers each draw one
 * kind of content into a given rectangle.
 */
#include "variable_dialogs/variable_item_delegate.h"

#include "variable_dialogs/variable_table_model.h"
#include "variables/variable_type_codes.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>

#include <limits>

IntegerEditor::IntegerEditor(QWidget* parent) : QSpinBox(parent)
{
    setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

// Narrows the range for the codes in the table; any other code leaves the range as it was, which
// is the full int range on a new editor. A spin box clamps its value to its range, so the code
// should be set before the value: with "Q", 300 becomes 255.
void IntegerEditor::setTypeCode(const QString& code)
{
    m_typeCode = code;
    struct Range {
        const char* code;
        int low, high;
    };
    static const Range ranges[] = {{"I", -32768, 32767}, {"D", 0, 65535}, {"Q", 0, 255}};
    for (const Range& r : ranges)
        if (code == QLatin1String(r.code))
            setRange(r.low, r.high);
}

FloatEditor::FloatEditor(QWidget* parent) : QDoubleSpinBox(parent)
{
    // lowest() is the most negative double. min() would be the smallest positive one and would
    // shut out zero and all negative values.
    setRange(std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max());
    setDecimals(6);
}

void FloatEditor::setTypeCode(const QString& code)
{
    m_typeCode = code;
    if (code == QLatin1String("R"))
        setDecimals(6);
}

BoolEditor::BoolEditor(QWidget* parent) : QCheckBox(parent) {}

// The fixed-width font takes its point size from the application font, so the QApplication has to
// exist before the delegate is made.
VariableItemDelegate::VariableItemDelegate(QObject* parent)
    : QStyledItemDelegate(parent), m_monoFont(QStringLiteral("Consolas"), QApplication::font().pointSize())
{
    // Pen colours that paintTypeCode looks up by type code.
    m_typeColors.insert(QStringLiteral("M"), QColor(0, 120, 215));
    m_typeColors.insert(QStringLiteral("I"), QColor(76, 175, 80));
    m_typeColors.insert(QStringLiteral("Q"), QColor(255, 193, 7));
    m_typeColors.insert(QStringLiteral("D"), QColor(156, 39, 176));
    m_typeColors.insert(QStringLiteral("R"), QColor(255, 152, 0));
}

void VariableItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const
{
    QStyledItemDelegate::paint(painter, option, index);
}

QSize VariableItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    return QStyledItemDelegate::sizeHint(option, index);
}

QWidget* VariableItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                            const QModelIndex& index) const
{
    // A null result tells the view to open no editor, which keeps the other columns from being
    // edited through this delegate.
    switch (index.column()) {
    case VariableTableModel::AliasColumn: return createAliasEditor(parent);
    case VariableTableModel::DescriptionColumn: return createDescriptionEditor(parent);
    case VariableTableModel::ValueColumn:
        // The choice of editor depends on the type, which is read from the type column of the same
        // row.
        return createValueEditor(parent, index.siblingAtColumn(VariableTableModel::TypeColumn).data().toString());
    default: return nullptr;
    }
}

QWidget* VariableItemDelegate::createValueEditor(QWidget* parent, const QString& typeCode) const
{
    // The catalogue's names are Chinese, so none of these words occurs and
    // every value is edited as text.
    const QString name = VariableTypeCodes::getTypeInfoByCode(typeCode).name;
    // The code is set before the editor is returned, so its range is in place when setEditorData
    // fills it.
    if (name.contains(QLatin1String("INT"))) {
        auto* editor = new IntegerEditor(parent);
        editor->setTypeCode(typeCode);
        return editor;
    }
    if (name.contains(QLatin1String("REAL")) || name.contains(QLatin1String("FLOAT"))) {
        auto* editor = new FloatEditor(parent);
        editor->setTypeCode(typeCode);
        return editor;
    }
    return new QLineEdit(parent);
}

QWidget* VariableItemDelegate::createAliasEditor(QWidget* parent) const
{
    auto* editor = new QLineEdit(parent);
    editor->setPlaceholderText(QStringLiteral("输入别名..."));
    return editor;
}

QWidget* VariableItemDelegate::createDescriptionEditor(QWidget* parent) const
{
    auto* editor = new QLineEdit(parent);
    editor->setPlaceholderText(QStringLiteral("输入描述..."));
    return editor;
}

// The casts also match subclasses, so IntegerEditor is handled as a QSpinBox and FloatEditor as a
// QDoubleSpinBox. Text that is no number converts to 0 in the spin boxes. A widget of any other
// class is left unfilled.
void VariableItemDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (!editor)
        return;
    const QVariant value = index.data(Qt::EditRole);
    if (auto* spin = qobject_cast<QSpinBox*>(editor))
        spin->setValue(value.toInt());
    else if (auto* decimal = qobject_cast<QDoubleSpinBox*>(editor))
        decimal->setValue(value.toDouble());
    else if (auto* check = qobject_cast<QCheckBox*>(editor))
        check->setChecked(value.toBool());
    else if (auto* line = qobject_cast<QLineEdit*>(editor))
        line->setText(value.toString());
}

void VariableItemDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (!editor || !model)
        return;
    // Stays invalid until a branch fills it. An unknown editor returns before setData, so the
    // model never receives that invalid value.
    QVariant value;
    if (auto* spin = qobject_cast<QSpinBox*>(editor))
        value = spin->value();
    else if (auto* decimal = qobject_cast<QDoubleSpinBox*>(editor))
        value = decimal->value();
    else if (auto* check = qobject_cast<QCheckBox*>(editor))
        value = check->isChecked();
    else if (auto* line = qobject_cast<QLineEdit*>(editor))
        value = line->text();
    else
        return;
    model->setData(index, value, Qt::EditRole);
}

void VariableItemDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                const QModelIndex&) const
{
    editor->setGeometry(option.rect);
}

void VariableItemDelegate::paintTypeCode(QPainter* painter, const QRect& rect, const QString& typeCode) const
{
    // save and restore bracket each helper, so the font, pen and brush set here do not leak into
    // the next cell drawn with the same painter.
    painter->save();
    painter->setFont(m_monoFont);
    // A code without a colour is drawn with the pen the painter already has.
    const auto colour = m_typeColors.constFind(typeCode);
    if (colour != m_typeColors.constEnd())
        painter->setPen(*colour);
    painter->drawText(rect, Qt::AlignCenter, typeCode);
    painter->restore();
}

void VariableItemDelegate::paintAddress(QPainter* painter, const QRect& rect, int address) const
{
    painter->save();
    painter->setFont(m_monoFont);
    // Uses the same formatter as the address label of the edit dialog, so both show an address
    // alike.
    painter->drawText(rect, Qt::AlignCenter, VariableTableModel::formatAddress(address));
    painter->restore();
}

void VariableItemDelegate::paintUsageIcon(QPainter* painter, const QRect& rect, bool used) const
{
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(used ? QColor(76, 175, 80) : QColor(158, 158, 158));
    // The radius is half the shorter side, which keeps the dot round: a cell of 40 by 20 gives a
    // radius of 10 and a dot 20 wide.
    const int r = qMin(rect.width(), rect.height()) / 2;
    const QPoint c = rect.center();
    painter->drawEllipse(QRect(c.x() - r, c.y() - r, 2 * r, 2 * r));
    painter->restore();
}
