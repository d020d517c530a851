#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// Rules of the motion, multi-axis and FPGA pages that need no widget.

// What the axis limit reads of one actuator.
struct ActuatorAxis {
    QString plcSignalType;  // the parameter "plcSignalType" (may be empty)
    QString typeString;     // the actuator's type string ("Servo", ...)
    QVariant axisNumber;    // the configuration value "axisNumber"
};
// What the axis rules read of an actuator of the device registry.
class BaseActuator;
ActuatorAxis actuatorAxisOf(const BaseActuator& actuator);
// A stepper, servo or EtherCAT axis: its "plcSignalType", else its type
// string in upper case.
bool isMotionActuator(const ActuatorAxis& actuator);
// The largest axis number of the stepper, servo and EtherCAT actuators, else
// their count, at least 1.
int motionAxisLimit(const QList<ActuatorAxis>& actuators);
// The same over the actuators of the device registry.
int registryMotionAxisLimit();

// An axis list "1，2，3" (full-width commas) clamped to 1..limit for a range
// refresh: parts that are no positive number are dropped, larger ones become
// the limit; order and repeats stay. An empty text stays empty.
struct AxisListRefresh {
    QString text;        // what the field shows afterwards
    QStringList parts;   // the parts that remain ("1" when none did)
    bool rewrite = false;// the field's text has to change
};
AxisListRefresh refreshAxisList(const QString& text, int limit);
// Every part of the list (full-width commas, empty parts dropped) is a
// number 1..limit; an empty list counts as in range.
bool axisListInRange(const QString& text, int limit);
// The ratio label of the speed control: "轴%1常数值:" or "常数值:" for no axes.
QString ratioLabelText(const QString& axisText);

// The parameters after "多轴运动_" of a multi-axis motion line, checked:
// axes (full-width commas), move kind, direction, displacement mode and one
// value per axis (a whole number for 常数值, a V or W register for 寄存器值).
struct MultiAxisMove {
    QString axes;
    QString kind;        // "普通增量", "普通绝对", "DMA增量", "DMA绝对"
    QString direction;   // "正向", "反向"
    QString dispMode;    // "常数值", "寄存器值"
    QStringList values;  // in the order of the axes
};
// The axis parts in order, or an error text (empty, out of range, repeated).
QStringList multiAxisParts(const QString& axes, int limit, QString* error);
// "1，2_普通增量_正向_常数值_1:1000_2:1000"; empty with *error set when an axis or value is refused.
QString composeMultiAxisParameters(const MultiAxisMove& move, int limit, QString* error);

// The W register numbers that an FPGA line occupies (the register blocks of
// its mode); empty for any other line.
QList<int> fpgaOccupiedW(const QString& line);
