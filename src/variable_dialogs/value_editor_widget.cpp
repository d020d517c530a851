/*
 * Wraps the input widgets for one value behind a common interface, with the kind fixed at
 * construction from the type code. The constructor creates just the boxes of that kind and leaves
 * the other pointers null, which the setters and getters rely on. Plain values go in through
 * setValue, coordinates through setCoordinate, and value() reads either back.
 */
#include "variable_dialogs/value_editor_widget.h"

#include "variables/register_value_conversion.h"
#include "variables/variable_type_codes.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace {

constexpr double kDecimalLimit = 1e9;
// Shared by the boxes and coordinateText, so the text shows every decimal a box can hold.
constexpr int kDecimals = 4;
// The captions of the four coordinate boxes in either layout.
constexpr struct {
    const char* grid;
    const char* rows;
} kAxisCaptions[] = {{"X:", "X 坐标:"}, {"Y:", "Y 坐标:"}, {"Z:", "Z 坐标:"}, {"U:", "U 坐标:"}};
constexpr const char* kAxisObjectNames[] = {"kCoordX", "kCoordY", "kCoordZ", "kCoordU"};

// Both settings are needed: a new QDoubleSpinBox covers 0 to 99.99 with two decimals and would
// clamp or round other values.
QDoubleSpinBox* decimalBox(QWidget* parent)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setRange(-kDecimalLimit, kDecimalLimit);
    box->setDecimals(kDecimals);
    return box;
}

}  // namespace

ValueEditorWidget::Kind ValueEditorWidget::kindOf(const QString& typeCode)
{
    const VariableTypeCodes::Type type = VariableTypeCodes::codeToType(typeCode);
    if (type == VariableTypeCodes::COORDINATE)
        return Kind::Coordinate;
    if (VariableTypeCodes::isIntegerType(type))
        return Kind::Integer;
    if (VariableTypeCodes::isFloatType(type))
        return Kind::Decimal;
    // A code that fits none of the tests still gets an editor, a plain line edit.
    return Kind::Text;
}

ValueEditorWidget::ValueEditorWidget(const QString& typeCode, CoordinateLayout layout, QWidget* parent)
    : QWidget(parent), m_kind(kindOf(typeCode))
{
    switch (m_kind) {
    case Kind::Coordinate: {
        auto* grid = new QGridLayout(this);
        grid->setContentsMargins(0, 0, 0, 0);
        for (int axis = 0; axis < 4; ++axis) {
            m_axes[axis] = decimalBox(this);
            m_axes[axis]->setObjectName(QLatin1String(kAxisObjectNames[axis]));
            if (layout == CoordinateLayout::Grid) {
                // Each axis takes a label column and a box column: axis 3 (U) lands in row 1,
                // columns 2 and 3.
                grid->addWidget(new QLabel(QString::fromUtf8(kAxisCaptions[axis].grid), this), axis / 2, (axis % 2) * 2);
                grid->addWidget(m_axes[axis], axis / 2, (axis % 2) * 2 + 1);
            } else {
                grid->addWidget(new QLabel(QString::fromUtf8(kAxisCaptions[axis].rows), this), axis, 0);
                grid->addWidget(m_axes[axis], axis, 1);
            }
        }
        // Leaves before the common layout below, since a widget can hold only one layout.
        return;
    }
    case Kind::Integer: {
        // The register's own range, as far as a spin box reaches.
        m_intBox = new QSpinBox(this);
        // The minimum is taken in 64 bits before the cast: 65535 stays, while 4294967295 becomes
        // 2147483647.
        m_intBox->setRange(0, int(std::min<qint64>(largestRegisterInteger(typeCode), std::numeric_limits<int>::max())));
        break;
    }
    case Kind::Decimal:
        m_doubleBox = decimalBox(this);
        break;
    case Kind::Text:
        m_lineEdit = new QLineEdit(this);
        break;
    }
    auto* layoutBox = new QVBoxLayout(this);
    layoutBox->setContentsMargins(0, 0, 0, 0);
    layoutBox->addWidget(m_intBox ? static_cast<QWidget*>(m_intBox)
                                  : m_doubleBox ? static_cast<QWidget*>(m_doubleBox) : m_lineEdit);
}

// Does nothing for a coordinate, which needs setCoordinate. The number boxes clamp: -5 becomes 0
// in an integer box, as does text that is no number.
void ValueEditorWidget::setValue(const QVariant& value)
{
    if (m_intBox)
        m_intBox->setValue(value.toInt());
    else if (m_doubleBox)
        m_doubleBox->setValue(value.toDouble());
    else if (m_lineEdit)
        m_lineEdit->setText(value.toString());
}

QVariant ValueEditorWidget::value() const
{
    switch (m_kind) {
    case Kind::Coordinate:
        return coordinateText(coordinate());
    case Kind::Integer:
        return m_intBox->value();
    case Kind::Decimal:
        return m_doubleBox->value();
    case Kind::Text:
        break;
    }
    return m_lineEdit->text();
}

void ValueEditorWidget::setCoordinate(const CoordinateTable::CoordinateData& c)
{
    if (m_kind != Kind::Coordinate)
        return;
    // The boxes round to their four decimals, so 1.23456 is read back as 1.2346.
    const double values[] = {c.x, c.y, c.z, c.u};
    for (int axis = 0; axis < 4; ++axis)
        m_axes[axis]->setValue(values[axis]);
}

CoordinateTable::CoordinateData ValueEditorWidget::coordinate() const
{
    if (m_kind != Kind::Coordinate)
        return {};
    return {m_axes[0]->value(), m_axes[1]->value(), m_axes[2]->value(), m_axes[3]->value()};
}

// 1.5, -2, 0 and 3 give "X=1.5000, Y=-2.0000, Z=0.0000, U=3.0000". The edit dialog parses this
// text again, so keep labels, order and commas.
QString ValueEditorWidget::coordinateText(const CoordinateTable::CoordinateData& c)
{
    return QStringLiteral("X=%1, Y=%2, Z=%3, U=%4")
        .arg(c.x, 0, 'f', kDecimals)
        .arg(c.y, 0, 'f', kDecimals)
        .arg(c.z, 0, 'f', kDecimals)
        .arg(c.u, 0, 'f', kDecimals);
}
