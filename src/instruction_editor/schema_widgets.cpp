/*
 * Turns the field descriptions of a page schema into ready widgets, with describedField as the one
 * lookup behind the item list, the spin box and the combo box.
 */
#include "instruction_editor/schema_widgets.h"

#include <QComboBox>
#include <QSpinBox>

#include <climits>

const FieldDef& describedField(int type, const QString& key)
{
    const FieldDef* field = pageSchema(type).field(key);
    Q_ASSERT_X(field, "describedField", qPrintable(key));
    // Where asserts are compiled out, a missing key yields this shared empty field, so the
    // returned reference stays valid.
    static const FieldDef none;
    return field ? *field : none;
}

QStringList describedItems(int type, const QString& key)
{
    return describedField(type, key).items;
}

QSpinBox* describedSpinBox(int type, const QString& key, QWidget* parent)
{
    const FieldDef& field = describedField(type, key);
    auto* spin = new QSpinBox(parent);
    // QSpinBox holds int, so wider bounds are cut: a maximum of 5000000000 becomes 2147483647.
    spin->setRange(int(qMax<qint64>(field.minimum, INT_MIN)), int(qMin<qint64>(field.maximum, INT_MAX)));
    spin->setValue(field.defaultValue.toInt());
    return spin;
}

QComboBox* describedComboBox(int type, const QString& key, QWidget* parent)
{
    const FieldDef& field = describedField(type, key);
    auto* combo = new QComboBox(parent);
    combo->addItems(field.items);
    const int current = combo->findText(field.defaultValue, Qt::MatchExactly | Qt::MatchCaseSensitive);
    combo->setCurrentIndex(qMax(0, current));
    return combo;
}
