/*
 * Turns the motor records read from a program image into register write frames for the
 * controller's axis parameters. A constant table describes, per signal code, which record fields
 * are sent, how wide they are and where they go, and blockStart gives the first register for the
 * axis. The records to send are picked first and the table is then walked for each of them, so the
 * frames come out record by record and, within a record, in table order. Nothing is sent here:
 * each result carries its frame together with the log and failure texts for the caller.
 */
#include "communication/axis_parameter_download.h"

#include "communication/plc_download_protocol.h"

#include <QDebug>
#include <QSet>
#include <spdlog/spdlog.h>

namespace AxisParameterDownload {

namespace {

// One field of a motor record: where it lies in the record, its width,
// where it goes in the axis block, and its texts.
struct FieldDef {
    // Counted in bytes from the start of the record, while registerOffset counts 16-bit registers
    // from the start of the axis block.
    int recordOffset;
    int width;          // 4 or 2 bytes
    int registerOffset;
    const char* stepName;     // %1 = axis number where the kind names it
    const char* failureText;
    const char* label;
};

struct KindInfo {
    uint8_t signalCode;
    const char* foundAtText;   // the record's position in the image
    const char* foundText;     // its axis number
    const char* labelPrefix;  // %1 = axis number
    QList<FieldDef> fields;
};

// In every row registerOffset is (recordOffset - 4) / 2: the field at byte 12 goes to offset 4 of
// the block. A 4-byte field fills two registers, which is why the next one starts 2 further on.
// The table is built once and never changed, so pointers to its entries stay valid.
const QList<KindInfo>& kinds()
{
    static const QList<KindInfo> table = {
        {4, "找到插补电机控制执行器，起始偏移量:", "找到插补电机控制执行器，轴号:", "发送插补电机 ",
         {
             {4, 4, 0, "发送插补电机速度数据", "发送插补电机控制执行器速度数据失败！", "字节 04-07: 速度 ="},
             {8, 4, 2, "发送插补电机加速时间数据", "发送插补电机控制执行器加速时间数据失败！", "字节 08-11: 加速时间 ="},
             {12, 4, 4, "发送插补电机减速时间数据", "发送插补电机控制执行器减速时间数据失败！", "字节 12-15: 减速时间 ="},
             {16, 4, 6, "发送插补电机急停减速度数据", "发送插补电机控制执行器急停减速度数据失败！", "字节 16-19: 急停减速度 ="},
             {20, 2, 8, "发送插补电机坐标小数点位数据", "发送插补电机控制执行器坐标小数点位数据失败！", "字节 20-21: 坐标小数点位 ="},
         }},
        {5, "找到EtherCAT电机控制执行器，起始偏移量:", "找到EtherCAT电机控制执行器，轴号:", "发送EtherCAT轴%1 ",
         {
             {4, 4, 0, "发送EtherCAT轴%1速度数据", "发送EtherCAT电机控制执行器速度数据失败！", "字节 04-07: 速度 ="},
             {8, 4, 2, "发送EtherCAT轴%1加速度数据", "发送EtherCAT电机控制执行器加速度数据失败！", "字节 08-11: 加速度 ="},
             {12, 4, 4, "发送EtherCAT轴%1减速度数据", "发送EtherCAT电机控制执行器减速度数据失败！", "字节 12-15: 减速度 ="},
             {16, 4, 6, "发送EtherCAT轴%1回零快搜速度数据", "发送EtherCAT电机控制执行器回零快搜速度数据失败！", "字节 16-19: 回零快搜速度 ="},
             {20, 4, 8, "发送EtherCAT轴%1回零慢搜速度数据", "发送EtherCAT电机控制执行器回零慢搜速度数据失败！", "字节 20-23: 回零慢搜速度 ="},
             {24, 4, 10, "发送EtherCAT轴%1电子齿轮分子数据", "发送EtherCAT电机控制执行器电子齿轮分子数据失败！", "字节 24-27: 电子齿轮分子 ="},
             {28, 4, 12, "发送EtherCAT轴%1电子齿轮分母数据", "发送EtherCAT电机控制执行器电子齿轮分母数据失败！", "字节 28-31: 电子齿轮分母 ="},
             {32, 4, 14, "发送EtherCAT轴%1回零加速度数据", "发送EtherCAT电机控制执行器回零加速度数据失败！", "字节 32-35: 回零加速度 ="},
             {36, 2, 16, "发送EtherCAT轴%1回零超时时间数据", "发送EtherCAT电机控制执行器回零超时时间数据失败！", "字节 36-37: 回零超时时间 ="},
         }},
        {3, "找到电机控制执行器，起始偏移量:", "找到电机控制执行器，轴号:", "发送轴%1 ",
         {
             {4, 4, 0, "发送轴%1速度数据", "发送电机控制执行器速度数据失败！", "字节 04-07: 速度 ="},
             {8, 4, 2, "发送轴%1加速时间数据", "发送电机控制执行器加速时间数据失败！", "字节 08-11: 加速时间 ="},
             {12, 4, 4, "发送轴%1减速时间数据", "发送电机控制执行器减速时间数据失败！", "字节 12-15: 减速时间 ="},
             {16, 4, 6, "发送轴%1急停减速度数据", "发送电机控制执行器急停减速度数据失败！", "字节 16-19: 急停减速度 ="},
             {20, 4, 8, "发送轴%1回零快搜速度数据", "发送电机控制执行器回零快搜速度数据失败！", "字节 20-23: 回零快搜速度 ="},
             {24, 4, 10, "发送轴%1回零慢搜速度数据", "发送电机控制执行器回零慢搜速度数据失败！", "字节 24-27: 回零慢搜速度 ="},
             {28, 4, 12, "发送轴%1电子齿轮分子数据", "发送电机控制执行器电子齿轮分子数据失败！", "字节 28-31: 电子齿轮分子 ="},
             {32, 4, 14, "发送轴%1电子齿轮分母数据", "发送电机控制执行器电子齿轮分母数据失败！", "字节 32-35: 电子齿轮分母 ="},
         }},
    };
    return table;
}

const KindInfo* kindOf(uint8_t signalCode)
{
    for (const KindInfo& kind : kinds())
        if (kind.signalCode == signalCode)
            return &kind;
    return nullptr;
}

// First register of the axis block; -1 when the kind has none for the axis.
int blockStart(uint8_t signalCode, int axis)
{
    // Signal code 3 runs from 6100 for axis 1 to 6600 for axis 6, and code 5 goes on from 6700 for
    // axis 5 to 7800 for axis 16, so the two ranges do not meet. Code 4 uses the one block at 6000
    // whatever the axis.
    switch (signalCode) {
    case 4: return 6000;
    case 3: return (axis >= 1 && axis <= 6) ? 6000 + 100 * axis : 6100;
    case 5: return (axis >= 5 && axis <= 16) ? 6200 + 100 * axis : -1;
    default: return -1;
    }
}

} // namespace

QList<AxisParameterFrame> frames(uint8_t slave, const QList<MotorActuatorRecord>& records)
{
    // First the records that are sent (the first of every axis number),
    // each named with its place in the image, then their frames.
    struct Kept {
        // Points into the caller's list, which must stay unchanged until the frames are made.
        const MotorActuatorRecord* record;
        const KindInfo* kind;
        int start;
    };
    QList<Kept> kept;
    QSet<int> seenAxes;
    for (const MotorActuatorRecord& record : records) {
        // Records with an unknown signal code or an axis above 16 drop out before the axis is
        // marked as seen, so they do not keep a later record from being sent.
        const KindInfo* kind = kindOf(record.signalCode);
        if (!kind)
            continue;
        if (record.axis > 16) {
            spdlog::warn("[AxisParameterDownload] 执行器 {} 的轴号 {} 超出范围，不发送轴参数", record.number, record.axis);
            continue;
        }
        // Axis numbers are shared by all kinds: after a code 3 record for axis 5, a code 5 record
        // for axis 5 sends nothing.
        if (seenAxes.contains(record.axis))
            continue;
        // The first record of an axis number claims it, also one whose
        // parameters have no registers: later records of that axis are
        // second records and send nothing.
        seenAxes.insert(record.axis);
        const int start = blockStart(record.signalCode, record.axis);
        if (start < 0) {
            spdlog::warn("[AxisParameterDownload] EtherCAT执行器 {} 的轴号 {} 没有参数寄存器，不发送轴参数",
                         record.number, record.axis);
            continue;
        }
        qDebug() << kind->foundAtText << record.offset;
        kept << Kept{&record, kind, start};
    }

    QList<AxisParameterFrame> result;
    for (const Kept& entry : kept) {
        const MotorActuatorRecord& record = *entry.record;
        const KindInfo* kind = entry.kind;
        qDebug() << kind->foundText << record.axis;
        QString prefix = QString::fromUtf8(kind->labelPrefix);
        // arg is called only where %1 occurs, because QString warns about a missing placeholder;
        // the texts of code 4 have none.
        if (prefix.contains(QLatin1String("%1")))
            prefix = prefix.arg(record.axis);
        for (const FieldDef& field : kind->fields) {
            AxisParameterFrame frame;
            // For code 5 and axis 5 the block starts at 6700, so the field with offset 4 goes to
            // register 6704.
            const uint16_t reg = static_cast<uint16_t>(entry.start + field.registerOffset);
            if (field.width == 4) {
                frame.value = record.field32(field.recordOffset);
                frame.frame = PlcDownloadProtocol::register32Frame(slave, reg, frame.value);
            } else {
                frame.value = record.field16(field.recordOffset);
                frame.frame = PlcDownloadProtocol::register16Frame(slave, reg, static_cast<uint16_t>(frame.value));
            }
            const QString stepName = QString::fromUtf8(field.stepName);
            frame.stepName = stepName.contains(QLatin1String("%1")) ? stepName.arg(record.axis) : stepName;
            frame.failureText = QString::fromUtf8(field.failureText);
            frame.valueLabel = prefix + QString::fromUtf8(field.label);
            result << frame;
        }
    }
    return result;
}

} // namespace AxisParameterDownload
