/*
 * Builds program images from chosen resource modules, reads them back with ProgramImageReader and
 * turns the motor records it finds into register write frames. The images come from the encoder
 * through buildImage, so reader and encoder are checked against each other, and the literal sizes,
 * bytes and offsets pin both to one format. Failing reads pass a null layout and some succeeding
 * ones a null error, so both outputs must stay optional there. The frame tests hand
 * layout.motorRecords on to AxisParameterDownload::frames, so they also rely on the records
 * keeping their image order.
 */
#include "communication/axis_parameter_download.h"
#include "communication/program_image_reader.h"
#include "peer_fixtures.h"

#include <gtest/gtest.h>

using namespace commtest;

namespace {

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// The map is the valid 60-byte one, so a read that fails does so because of what the test itself
// changed.
ImageParts partsWithActuators(const QByteArray& actuators)
{
    ImageParts parts;
    parts.modules[1] = hex("0102030405");        // communication interfaces, not read
    parts.modules[3] = actuators;
    parts.modules[5] = emptyMap();
    parts.modules[6] = hex("FFFF");
    return parts;
}

TEST(ProgramImageReader, EmptyProjectImageMatchesItsKnownBytes)
{
    ImageParts parts;
    parts.modules[6] = hex("FFFF");
    const QByteArray image = buildImage(parts);
    ASSERT_EQ(image.size(), 126);
    // Bytes 36 to 39 close the 40-byte header and hold its checksum.
    EXPECT_EQ(image.mid(36, 4), hex("7A34493C"));
    EXPECT_EQ(image.right(4), hex("2144DF1C"));
    // No map module: the download has nothing to send as the map.
    QString error;
    EXPECT_FALSE(ProgramImageReader::read(image, nullptr, &error));
    EXPECT_EQ(error, QStringLiteral("缺少变量类型Modbus地址映射"));
}

TEST(ProgramImageReader, FindsMapAndMotorRecordsThroughTheLayout)
{
    // A DO record whose bytes look like a motor record must not be taken
    // for one: it is skipped by its declared length.
    const QByteArray lookAlike = hex("01010C") + hex("0304 0A01 0000000000000000");
    const QByteArray stepper = stepperRecord(2, 3, {1000, 2, 3, 4, 5, 6, 7, 8});
    const QByteArray servo = servoRecord(3, 0, {9, 10, 11, 12}, 3);
    const QByteArray image = buildImage(partsWithActuators(lookAlike + stepper + servo));

    ProgramImageLayout layout;
    QString error;
    ASSERT_TRUE(ProgramImageReader::read(image, &layout, &error)) << error.toStdString();
    EXPECT_EQ(layout.resourcePartOffset, 40);
    EXPECT_EQ(layout.variableTypeMap, emptyMap());
    EXPECT_EQ(image.mid(layout.mapModuleOffset, 60), emptyMap());
    ASSERT_EQ(layout.motorRecords.size(), 2);
    EXPECT_EQ(layout.motorRecords[0].signalCode, 3);
    EXPECT_EQ(layout.motorRecords[0].axis, 3);
    // Offsets count from the record's own first byte: number, signal code, length and axis take 0
    // to 3, so the first 32-bit value is at 4. In a servo record four such values end at 19, which
    // puts the decimal places at 20.
    EXPECT_EQ(layout.motorRecords[0].field32(4), 1000u);
    EXPECT_EQ(layout.motorRecords[1].signalCode, 4);
    EXPECT_EQ(layout.motorRecords[1].field16(20), 3);
}

TEST(ProgramImageReader, RejectsImagesThatDoNotFitTheirLayout)
{
    const QByteArray good = buildImage(partsWithActuators(stepperRecord(1, 1, {})));
    struct Case {
        const char* name;
        QByteArray image;
        QString error;
    };
    // Changes a copy and leaves `good` intact. The new value must differ from the byte already
    // there, or the image would stay valid.
    auto corrupt = [&](int offset, char value) {
        QByteArray image = good;
        image[offset] = value;
        return image;
    };
    // The whole record has 53 bytes and declares 50 after its 3-byte header. Cut to 30 it still
    // declares 50 with only 27 left. Going through buildImage gives it fitting checksums, so the
    // reader gets as far as the records.
    ImageParts overrun = partsWithActuators(stepperRecord(1, 1, {}).left(30));
    // The declared 5 bytes fit into the module, so it is the motor check that refuses them: a
    // servo record needs 19, for the axis, four 32-bit values and the 16-bit decimal places.
    ImageParts shortMotor = partsWithActuators(hex("0104050100000000 00"));
    ImageParts oddMap = partsWithActuators({});
    // 59 is no multiple of the 6-byte entry.
    oddMap.modules[5] = emptyMap().left(59);
    // The cut image must be reported as out of range and not as a failed checksum, so the bounds
    // are tested before the part's bytes are summed.
    const Case cases[] = {
        {"too short", good.left(39), QStringLiteral("文件头不完整（39 字节）")},
        {"magic", corrupt(0, '\x00'), QStringLiteral("文件头标识不是 AA 55")},
        {"header crc", corrupt(37, '\x00'), QStringLiteral("文件头校验失败")},
        {"part data crc", corrupt(50, '\x7F'), QStringLiteral("资源编码部分校验失败")},
        {"cut image", good.left(60), QStringLiteral("资源编码部分超出镜像范围")},
        {"record beyond its module", buildImage(overrun), QStringLiteral("执行器记录超出模块范围（偏移 83）")},
        {"motor record too short", buildImage(shortMotor), QStringLiteral("电机执行器记录长度不足（偏移 83）")},
        {"map of broken entries", buildImage(oddMap), QStringLiteral("变量类型Modbus地址映射长度无效（59 字节）")},
    };
    for (const Case& c : cases) {
        QString error;
        EXPECT_FALSE(ProgramImageReader::read(c.image, nullptr, &error)) << c.name;
        EXPECT_EQ(error.toStdString(), c.error.toStdString()) << c.name;
    }
}

TEST(AxisParameterFrames, RegistersFollowKindAndAxis)
{
    QByteArray actuators = servoRecord(1, 0, {100, 200, 300, 400}, 3);
    for (uint8_t axis = 1; axis <= 4; ++axis)
        actuators += stepperRecord(static_cast<uint8_t>(axis + 1), axis, {1000});
    actuators += stepperRecord(9, 2, {555});               // axis 2 again: nothing sent
    actuators += ethercatRecord(10, 5, {1, 2, 3, 4, 5, 6, 7, 8}, 9);
    actuators += ethercatRecord(11, 3, {}, 0);             // no register block for axis 3
    ProgramImageLayout layout;
    ASSERT_TRUE(ProgramImageReader::read(buildImage(partsWithActuators(actuators)), &layout, nullptr));

    const QList<AxisParameterFrame> frames = AxisParameterDownload::frames(1, layout.motorRecords);
    // The servo gives 5 frames, four steppers 8 each and the EtherCAT axis 5 gives 9, 46 in all;
    // the last frame is therefore index 45.
    ASSERT_EQ(frames.size(), 5 + 4 * 8 + 9);
    QList<int> registers;
    // Bytes 2 and 3 hold the register, high byte first. Without the unsigned casts the 0x9C of
    // 6300 (0x189C) would be sign-extended where char is signed and spoil the result.
    for (const AxisParameterFrame& frame : frames)
        registers << ((static_cast<uint8_t>(frame.frame[2]) << 8) | static_cast<uint8_t>(frame.frame[3]));
    EXPECT_EQ(registers.mid(0, 5), (QList<int>{6000, 6002, 6004, 6006, 6008}));
    EXPECT_EQ(registers[5], 6100);
    EXPECT_EQ(registers[5 + 8], 6200);
    EXPECT_EQ(registers[5 + 24], 6400);
    EXPECT_EQ(registers[5 + 31], 6414);
    EXPECT_EQ(registers[37], 6700);
    EXPECT_EQ(registers[45], 6716);

    EXPECT_EQ(frames[4].frame, hex("011017780001020003"));           // SERVO decimal places 3
    EXPECT_EQ(frames[4].stepName, QStringLiteral("发送插补电机坐标小数点位数据"));
    // A 32-bit value is sent low word first: 1000 is 0x000003E8, so 03E8 goes out before 0000.
    EXPECT_EQ(frames[5 + 16].frame, hex("0110189C00020403E80000"));  // STEPPER axis 3 speed 1000
    EXPECT_EQ(frames[5 + 16].stepName, QStringLiteral("发送轴3速度数据"));
    EXPECT_EQ(frames[5 + 16].failureText, QStringLiteral("发送电机控制执行器速度数据失败！"));
    EXPECT_EQ(frames[45].frame, hex("01101A3C0001020009"));          // EtherCAT homing time-out
    EXPECT_EQ(frames[45].stepName, QStringLiteral("发送EtherCAT轴5回零超时时间数据"));
}

TEST(AxisParameterFrames, TheFirstRecordOfAnAxisClaimsItEvenWithoutRegisters)
{
    // An EtherCAT axis 2 has no register block; the stepper after it is a
    // second record of axis 2, and only the stepper on axis 1 is sent.
    const QByteArray actuators = ethercatRecord(1, 2, {}, 0) + stepperRecord(2, 2, {1000}) + stepperRecord(3, 1, {7});
    ProgramImageLayout layout;
    ASSERT_TRUE(ProgramImageReader::read(buildImage(partsWithActuators(actuators)), &layout, nullptr));
    const QList<AxisParameterFrame> frames = AxisParameterDownload::frames(1, layout.motorRecords);
    // Eight frames are one stepper's worth. If a record without registers did not claim its axis,
    // the stepper on axis 2 would be sent too and give 16.
    ASSERT_EQ(frames.size(), 8);
    EXPECT_EQ(frames.first().frame, hex("011017D400020400070000"));   // axis 1 speed 7 at 6100
}

} // namespace
