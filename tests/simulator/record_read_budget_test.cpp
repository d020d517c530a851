// The records the encoder writes read back on a small part of the budget
// their size gives the search, so the bound that stops bytes no reading
// fits never stops one of them: long lines with values of 256 or more in
// fields that usually take one byte (line numbers from 256, high register
// numbers, long lists, free expressions).
#include "../encoding/node_fixture.h"
#include "encoding/image_record_writer.h"
#include "simulator/record_shapes.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

namespace img = encoding::image;

namespace {

std::vector<int32_t> codeValues(const QString& code)
{
    std::vector<int32_t> values;
    for (const QString& field : code.split(QLatin1Char(',')))
        values.push_back(field.trimmed().toInt());
    return values;
}

class RecordReadBudget : public ::testing::TestWithParam<const char*> {};

TEST_P(RecordReadBudget, EncodedRecordsReadBackOnAQuarterOfIt)
{
    testsupport::LogCapture quiet;
    auto node = makeNode();
    node->state(QStringLiteral("空闲")).state(QStringLiteral("运行"));
    InstructionEncoder encoder;
    encoder.setNodeSource(node);
    const QString code = encoder.encodeInstructionToNumeric(QString::fromUtf8(GetParam()));
    ASSERT_FALSE(code.isEmpty()) << GetParam() << " " << encoder.lastError().toStdString();
    const QByteArray record = img::encodeCSVLineToBinary(code);
    const auto* bytes = reinterpret_cast<const uint8_t*>(record.constData());

    img::RecordReadBudget budget(record.size());
    const qint64 allowance = budget.left();
    EXPECT_EQ(Tessary::recordFields(bytes, uint32_t(record.size()), -1, &budget), codeValues(code))
        << GetParam() << " bytes " << hexBytes(record).toStdString();
    EXPECT_GT(budget.left(), allowance * 3 / 4) << GetParam() << ", " << record.size() << " bytes";
}

INSTANTIATE_TEST_SUITE_P(
    LongLines, RecordReadBudget,
    ::testing::Values("L1_300[等待_输入_DI0.1_通_100]-->", "L1_300[触发_DO0.0~DO0.7_通]-->",
                      "L1_300[延时_寄存器时分模式_G300_0:0:1:0]-->", "L1_300[计数_寄存器模式_G_300]-->|F1|",
                      "L1_300[逻辑_赋值运算_运算_G300_=_G301_+_1000]-->",
                      "L1_300[逻辑_逻辑比较__G300_>=_1000_标志映射_B3]-->",
                      "L1_300[逻辑_自定义运算_G300=(G301+G302+G303+G304)*2-G305]-->",
                      "L1_300[逻辑_自定义运算_G300=G301+G302+G303+G304+G305+G306+G307+G308+G309+G310]-->",
                      "C1_300[运算_自定义运算_G1=G2+300*W4-G500/W600]-->",
                      "L1_300[运动_多轴运动_1 2_普通增量_正向_常数值_1:100000_2:300]-->",
                      "L1_200[运动_EtherCAT运动_PP模式_1_位置控制_立即_相对位置_反向_寄存器_G300]-->",
                      "C1_300[时钟_0,5,10,15,20,25,30,35,40,45,50,55_*/2_1-5_*_*_1,3,5]-->",
                      "L1_300[管道_数据转位_G300_=>_DO0.0->DO1.7]-->",
                      // Every second, minute, hour, day, month and weekday listed.
                      "C1_300[时钟_0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31,32,33,34,35,36,37,38,39,40,41,42,43,44,45,46,47,48,49,50,51,52,53,54,55,56,57,58,59_0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31,32,33,34,35,36,37,38,39,40,41,42,43,44,45,46,47,48,49,50,51,52,53,54,55,56,57,58,59_0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23_1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31_1,2,3,4,5,6,7,8,9,10,11,12_0,1,2,3,4,5,6]-->"));

} // namespace

namespace {

// A free expression writes three fields per operand and one per token: its
// record grows with the operands it names, and so does the budget, while the
// reading stays a small part of it (a reading that grew with the square of
// the fields would not). Five thousand operands make twenty thousand fields,
// read without a call per field.
class LongExpressionBudget : public ::testing::TestWithParam<int> {};

TEST_P(LongExpressionBudget, ReadsBackOnAQuarterOfIt)
{
    testsupport::LogCapture quiet;
    auto node = makeNode();
    InstructionEncoder encoder;
    encoder.setNodeSource(node);
    QStringList operands;
    for (int i = 0; i < GetParam(); ++i)
        operands << (i % 2 ? QStringLiteral("G%1").arg(i % 700 + 1) : QString::number(i));
    const QString code =
        encoder.encodeInstructionToNumeric(QStringLiteral("C1_300[运算_自定义运算_G1=%1]-->").arg(operands.join("+")));
    ASSERT_FALSE(code.isEmpty()) << encoder.lastError().toStdString();
    const QByteArray record = img::encodeCSVLineToBinary(code);
    const auto* bytes = reinterpret_cast<const uint8_t*>(record.constData());

    img::RecordReadBudget budget(record.size());
    const qint64 allowance = budget.left();
    EXPECT_EQ(Tessary::recordFields(bytes, uint32_t(record.size()), 300, &budget), codeValues(code));
    EXPECT_GT(budget.left(), allowance * 3 / 4) << record.size() << " bytes";
}

INSTANTIATE_TEST_SUITE_P(Operands, LongExpressionBudget, ::testing::Values(120, 400, 5000));

} // namespace
