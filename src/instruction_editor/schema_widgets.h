#pragma once

#include <QStringList>

#include "language/instruction_record.h"

class QComboBox;
class QSpinBox;
class QWidget;

// The real pages take their items, ranges and defaults from the page
// description of their type (the family descriptions behind pageSchema), so
// that a page holds every value a line of its family may carry.

// The field of a page's description; a missing key is a programming error.
const FieldDef& describedField(int type, const QString& key);
QStringList describedItems(int type, const QString& key);
// A spin box with the field's range and default value.
QSpinBox* describedSpinBox(int type, const QString& key, QWidget* parent);
// A combo box with the field's items, its default selected.
QComboBox* describedComboBox(int type, const QString& key, QWidget* parent);
