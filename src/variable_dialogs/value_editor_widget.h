#pragma once

#include "variables/coordinate_table.h"

#include <QString>
#include <QVariant>
#include <QWidget>

class QDoubleSpinBox;
class QLineEdit;
class QSpinBox;

// The editor of one value, chosen by the type code: four decimal boxes
// X, Y, Z, U for a coordinate K ("kCoordX" ... "kCoordU"), an integer box
// over the register's range for G, W, V, T, C (0..65535 for two bytes, up
// to the largest int for four), a decimal box with four
// decimals for the float types, a line edit for everything else.
class ValueEditorWidget : public QWidget {
    Q_OBJECT

public:
    enum class Kind { Coordinate, Integer, Decimal, Text };
    // How the four coordinate boxes are laid out: two by two with "X:"
    // labels, or one per row with "X 坐标:" labels.
    enum class CoordinateLayout { Grid, Rows };

    static Kind kindOf(const QString& typeCode);

    ValueEditorWidget(const QString& typeCode, CoordinateLayout layout, QWidget* parent = nullptr);

    Kind kind() const { return m_kind; }
    void setValue(const QVariant& value);
    // int, double or text by kind; for a coordinate the text
    // "X=%1, Y=%2, Z=%3, U=%4" with four decimals.
    QVariant value() const;
    void setCoordinate(const CoordinateTable::CoordinateData& c);
    CoordinateTable::CoordinateData coordinate() const;

    static QString coordinateText(const CoordinateTable::CoordinateData& c);

private:
    Kind m_kind;
    QSpinBox* m_intBox = nullptr;
    QDoubleSpinBox* m_doubleBox = nullptr;
    QLineEdit* m_lineEdit = nullptr;
    QDoubleSpinBox* m_axes[4] = {nullptr, nullptr, nullptr, nullptr};
};
