#pragma once

#include "communication/program_image_reader.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>

// One write of a motor actuator's parameter into the controller's axis
// parameter registers.
struct AxisParameterFrame {
    QByteArray frame;
    QString stepName;       // names the step in the exchange's logs
    QString failureText;    // short text; the message adds "请检查设备连接。"
    QString valueLabel;     // debug label of the field, e.g. "发送轴1 字节 04-07: 速度 ="
    uint32_t value = 0;
};

namespace AxisParameterDownload {

// The frames for the records in image order, keeping only the first
// record of every axis number. Records whose axis has no register block
// (axis above 16, EtherCAT outside 5 to 16) are left out with a warning.
QList<AxisParameterFrame> frames(uint8_t slave, const QList<MotorActuatorRecord>& records);

} // namespace AxisParameterDownload
