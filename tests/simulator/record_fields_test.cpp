// Every record the encoder writes must read back as the very fields of its
// numeric code line, also where a value of 256 or more takes two bytes of a
// field that usually takes one (long threads, high register numbers).
#include "../encoding/node_fixture.h"
#include "encoding/image_record_writer.h"
#include "simulator/record_shapes.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

namespace {

std::vector<int32_t> codeValues(const QString& code)
{
    std::vector<int32_t> values;
    for (const QString& field : code.split(QLatin1Char(',')))
        values.push_back(field.trimmed().toInt());
    return values;
}

class RecordFields : public ::testing::TestWithParam<const char*> {};

TEST_P(RecordFields, ReadBackAsTheLineWasWritten)
{
    testsupport::LogCapture quiet;
    auto node = makeNode();
    node->state(QStringLiteral("空闲")).state(QStringLiteral("运行"));
    InstructionEncoder encoder;
    encoder.setNodeSource(node);
    const QString line = QString::fromUtf8(GetParam());
    const QString code = encoder.encodeInstructionToNumeric(line);
    ASSERT_FALSE(code.isEmpty()) << GetParam() << " " << encoder.lastError().toStdString();
    const QByteArray record = encoding::image::encodeCSVLineToBinary(code);
    const auto* bytes = reinterpret_cast<const uint8_t*>(record.constData());
    EXPECT_EQ(Tessary::recordFields(bytes, uint32_t(record.size())), codeValues(code))
        << GetParam() << " code " << code.toStdString() << " bytes " << hexBytes(record).toStdString();
}

// Frame 300 puts a two-byte value into the line-number field of the record.
// Motion speed and EtherCAT, interpolation, encode, pipe in/out, hold and
// frame-check records keep the line number (and the checked frame) in one
// byte, so those lines stay below 256 here.
INSTANTIATE_TEST_SUITE_P(
    Families, RecordFields,
    ::testing::Values(
        "L1_300[等待_输入_DI0.1_通_100]-->", "L1_2[等待_标志_B7_通_1000]-->", "L1_300[等待_输入_DI0.0_通_100_B5_或]-->",
        "L1_300[触发_DO0.2_通]-->", "L1_300[触发_标志_B3~B5_取反]-->", "L1_300[触发_DO0.0~DO0.7_通]-->",
        "L1_300[延时_数值模式_500]-->", "L1_300[延时_单寄存器模式_G300]-->", "L1_300[延时_数值时分模式_1:2:3:40]-->",
        "L1_300[延时_寄存器时分模式_G300_0:0:1:0]-->", "L1_300[条件_DI0.3]-->|通|F12-->",
        "L1_300[条件_B7]-->|通|F300-->", "L1_300[计数_数值模式_1000]-->|F1|", "L1_300[计数_寄存器模式_G_300]-->|F1|",
        "L1_300[跳转]-->F5", "L1_300[停止]-->", "L1_300[帧环_等待_2_300]-->", "L1_300[帧环_跳转_2_7]-->",
        "L1_300[帧环_控制_多线程操作_2_4_停止]-->", "C1_200[帧环_检测_2_200_或]-->",
        "L1_300[逻辑_赋值运算_运算_G300_=_G301_+_1000]-->", "L1_300[逻辑_赋值运算_运算_W4_=_1_-_2]-->",
        "L1_300[逻辑_逻辑比较__G300_>=_1000_标志映射_B3]-->", "L1_300[逻辑_逻辑比较__G1_!=_0_帧号跳转_300]-->",
        "L1_300[逻辑_逻辑比较__G300_==_G301]-->", "C1_300[运算_逻辑比较__W300_<_W2_或]-->",
        "C1_300[运算_逻辑比较__W1_<_W2]-->", "L1_300[逻辑_自定义运算_G300=(G301+G2)*2]-->",
        "C1_300[运算_自定义运算_G1=G2+300*W4]-->", "C1_300[运算_自定义运算_G300+G2+G3]-->",
        "C3_300[运算_赋值运算_函数_W1_=_10*sin(G5)]-->", "C3_4[运算_赋值运算_函数_W300_=_1000*sinJ(G500)]-->",
        "L1_300[运动_单轴运动_3_普通绝对_反向_常数_100000]-->", "L1_300[运动_单轴运动_1_普通增量_正向_常数值_300]-->",
        "L1_300[运动_单轴运动_3_DMA增量_正向_寄存器_W700]-->", "L1_200[运动_速度控制_1 2_插补速度_300]-->",
        "L1_200[运动_速度控制_1 2_插补速度_W500]-->", "L1_300[运动_单轴等待_1 2_正转状态]-->",
        "L1_300[运动_单轴操作_2_减速停止]-->", "L1_300[运动_单轴操作_1_回零_以当前位置为原点_反向]-->",
        "L1_300[运动_多轴运动_1 2_普通增量_正向_常数值_1:100000_2:300]-->",
        "L1_300[运动_多轴运动_1，2_DMA绝对_负向_寄存器值_1:V300_2:D4]-->",
        "L1_200[运动_EtherCAT运动_PP模式_1_位置控制_立即_相对位置_反向_寄存器_G300]-->",
        "L1_200[运动_EtherCAT运动_PP模式_1_速度控制_常数_100000]-->",
        "L1_200[插补_线性插补_绝对坐标_3_K1_100]-->", "L1_200[插补_坐标切换_K3]-->",
        "L1_200[插补_坐标切换_相对坐标_4_K2_15,2]-->", "L1_200[插补_顺圆插补_绝对坐标_2_K5_Ra 半径+角度]-->",
        "L1_200[编码_位置跟随_1_E2_G300_G3]-->", "L1_200[编码_速度跟随_1_2_300_65535]-->",
        "L1_300[管道_状态移位_B2_右移_B7]-->", "L1_300[管道_数据转位_G300_=>_DO0.0->DO1.7]-->",
        "C1_200[管道_数据入管_Pa2=>P1]-->", "L1_200[管道_数据出管_P3=>Ai6]-->", "C1_200[保持_保持时间_T5]-->",
        "C1_300[计数_寄存器模式_C_5]-->", "C3_300[计数_数值模式_1000]-->|F2|", "C1_300[时钟_0_30_8_*_*_1-5]-->",
        "C1_300[时钟_*/15_0_1,3,5_*_*_*]-->", "C1_300[时钟_0,5,10,15,20,25,30,35,40,45,50,55_*/2_1-5_*_*_*]-->",
        "L1_300[逻辑_自定义运算_G101=(G102+G103-G104)*(G105+G106)/(G107+G108+G109+G110)]-->",
        "C1_300[运算_自定义运算_G300=(G301+G302-G303)*(G304+G305)/(G306+G307+G308+G309)]-->", "C1_300[如果_输入_DI0.0_通_与]-->",
        "C1_300[如果_标志_B200_下降沿_或]-->", "C1_300[触发_DO0.0~DO0.7_线网]-->", "C1_300[触发_标志_B0_线网]-->"));

} // namespace
