#include "app/comm_interface_viewer.h"

#include <functional>

namespace {

using Section = CommInterfaceEncoding::Section;

const QString kTooShort = QStringLiteral("编码长度不足，无法解析。");
const QString kUnknown = QStringLiteral("未知");

// The texts behind the index bytes, read with the indexes the encoder
// writes: its own tables, so the two can never disagree.
const QStringList& dirTbl = CommInterfaceEncoding::directionTable();
const QStringList& canFuncTbl = CommInterfaceEncoding::canFunctionTable();
const QStringList& parityTbl = CommInterfaceEncoding::parityTable();

QString byteIndex(int index)
{
    return QStringLiteral("%1").arg(index, 2, 10, QLatin1Char('0'));
}

// How one field is explained: a label, and for one-byte fields an optional
// description of the value; `line` replaces the standard form where a field
// has a line of its own.
struct FieldText {
    QString label;
    std::function<QString(quint32 value)> describe;   // empty text: no description
    std::function<QString(int first, int last, quint32 value)> line;
};

QString indexed(const QStringList& texts, quint32 value)
{
    return value < quint32(texts.size()) ? texts.at(int(value)) : kUnknown;
}

QString canAddressDescription(int function, quint32 a)
{
    switch (function) {
    case 0: return QStringLiteral("X[%1*10]=X%2").arg(a).arg(qint64(a) * 10);
    case 1: return QStringLiteral("AI%1").arg(a);
    case 2: return QStringLiteral("EN%1").arg(a);
    case 3: return QStringLiteral("Y[%1*10]=Y%2").arg(a).arg(qint64(a) * 10);
    case 4: return QStringLiteral("AO%1").arg(a);
    case 5: return QStringLiteral("M%1*8=M%2").arg(a).arg(qint64(a) * 8);
    case 6: return QStringLiteral("G%1").arg(a);
    case 7: return QStringLiteral("W%1").arg(a);
    default: return {};
    }
}

QMap<QString, FieldText> textsOf(Section section, const int* canFunction)
{
    const auto plain = [](const char* label) { return FieldText {QString::fromUtf8(label), {}, {}}; };
    const auto described = [](const char* label, std::function<QString(quint32)> describe) {
        return FieldText {QString::fromUtf8(label), std::move(describe), {}};
    };
    switch (section) {
    case Section::SerialHeader:
        return {
            {"length", plain("数据长度")},
            {"mode", described("通信模式", [](quint32 v) { return v == 1 ? QStringLiteral("串口") : kUnknown; })},
            {"com", plain("COM 端口")},
            {"baud", FieldText {{}, {}, [](int first, int last, quint32 v) {
                 return QStringLiteral("字节 %1-%2: 波特率 = %3 (%4 bps)\n")
                     .arg(byteIndex(first), byteIndex(last)).arg(v).arg(v);
             }}},
            {"databits", plain("数据位")},
            {"stopbits", plain("停止位")},
            {"parity", described("校验位", [](quint32 v) { return indexed(parityTbl, v); })},
            {"devmode", described("设备模式", [](quint32 v) {
                 return indexed({QStringLiteral("主机"), QStringLiteral("从机")}, v);
             })},
            {"station", plain("从站地址")},
            {"rows", plain("配置行数")},
        };
    case Section::SerialRow:
        return {
            {"enable", plain("使能标志")},
            {"localData", plain("本机资料序号")},
            {"direction", described("传输方向", [](quint32 v) { return indexed(dirTbl, v); })},
            {"slaveData", FieldText {{}, {}, [](int first, int last, quint32 v) {
                 return QStringLiteral("字节 %1-%2: 从机资料地址 = %3\n").arg(byteIndex(first), byteIndex(last)).arg(v);
             }}},
            {"length", plain("长度")},
            {"slaveStation", plain("从机站号")},
            {"errorFlag", plain("错误标志")},
        };
    case Section::CanHeader:
        return {
            {"length", plain("数据长度")},
            {"mode", described("通信模式", [](quint32 v) { return v == 2 ? QStringLiteral("CAN") : kUnknown; })},
            {"canBaud", FieldText {{}, {}, [](int first, int last, quint32 v) {
                 return QStringLiteral("字节 %1-%2: CAN波特率 = %3 (%3Kbps)\n")
                     .arg(byteIndex(first), byteIndex(last), QString::number(v));
             }}},
            {"rows", plain("配置行数")},
        };
    case Section::CanRow:
        return {
            {"enable", plain("使能标志")},
            {"direction", described("传送方向", [](quint32 v) {
                 return indexed({QStringLiteral("接收"), QStringLiteral("发送")}, v);
             })},
            {"extFunction", described("扩展功能", [](quint32 v) { return indexed(canFuncTbl, v); })},
            {"extAddress", FieldText {{}, {}, [canFunction](int first, int last, quint32 v) {
                 const QString description = canAddressDescription(*canFunction, v);
                 QString line = QStringLiteral("字节 %1-%2: 扩展地址 = %3").arg(byteIndex(first), byteIndex(last)).arg(v);
                 if (!description.isEmpty())
                     line += QStringLiteral(" (%1)").arg(description);
                 return line + QLatin1Char('\n');
             }}},
            {"stdId", plain("匹配STDID")},
            {"length", plain("数据长度")},
            {"errorFlag", plain("错误标志")},
        };
    }
    return {};
}

quint32 valueAt(const QByteArray& bytes, int offset, int width)
{
    quint32 value = 0;
    for (int i = 0; i < width; ++i)
        value = (value << 8) | quint8(bytes.at(offset + i));
    return value;
}

// Explains one section starting at `offset`; returns the value of its
// "rows" field (0 for a row section). `canFunction` receives the CAN
// function byte before the address that depends on it is explained.
quint32 explainSection(const QByteArray& bytes, Section section, int offset, QString& out)
{
    int canFunction = -1;
    const QMap<QString, FieldText> texts = textsOf(section, &canFunction);
    quint32 rows = 0;
    for (const CommInterfaceEncoding::FieldPlace& place : CommInterfaceEncoding::fieldPlaces(section)) {
        const quint32 value = valueAt(bytes, offset, place.width);
        const FieldText text = texts.value(place.key);
        const int last = offset + place.width - 1;
        if (place.key == QStringLiteral("rows"))
            rows = value;
        if (place.key == QStringLiteral("extFunction"))
            canFunction = int(value);
        if (text.line) {
            out += text.line(offset, last, value);
        } else if (place.width == 1) {
            out += QStringLiteral("字节 %1: %2 = %3").arg(byteIndex(offset), text.label).arg(value);
            const QString description = text.describe ? text.describe(value) : QString();
            if (!description.isEmpty())
                out += QStringLiteral(" (%1)").arg(description);
            out += QLatin1Char('\n');
        } else {
            out += QStringLiteral("字节 %1-%2: %3 = %4\n").arg(byteIndex(offset), byteIndex(last), text.label).arg(value);
        }
        offset += place.width;
    }
    return rows;
}

QString explain(const QByteArray& bytes, bool can)
{
    const Section header = can ? Section::CanHeader : Section::SerialHeader;
    const Section row = can ? Section::CanRow : Section::SerialRow;
    const int headerSize = CommInterfaceEncoding::sectionSize(header);
    if (bytes.size() < headerSize)
        return kTooShort;
    QString out;
    const quint32 rows = explainSection(bytes, header, 0, out);
    const int rowSize = CommInterfaceEncoding::sectionSize(row);
    for (quint32 k = 1; k <= rows; ++k) {
        const int start = headerSize + rowSize * int(k - 1);
        if (start + rowSize > bytes.size())
            break;
        out += QStringLiteral("\n--- 配置行 %1 ---\n").arg(k);
        explainSection(bytes, row, start, out);
    }
    return out;
}

} // namespace

QString commInterfaceHexText(const QByteArray& bytes)
{
    QString text;
    for (int i = 0; i < bytes.size(); ++i) {
        if (i > 0)
            text += (i % 16 == 0) ? QLatin1Char('\n') : QLatin1Char(' ');
        text += QStringLiteral("%1").arg(quint8(bytes.at(i)), 2, 16, QLatin1Char('0')).toUpper();
    }
    return text;
}

CommInterfaceEncodingView explainCommInterfaceEncoding(const CommInterfaceConfig& record)
{
    const CommInterfaceEncoding::Result encoded = CommInterfaceEncoding::encode(record);
    const QString mode = record.value(QStringLiteral("mode"), QStringLiteral("serial")).toString();
    const QString type = mode == QStringLiteral("serial") ? QStringLiteral("串口")
                         : mode == QStringLiteral("can")  ? QStringLiteral("CAN")
                                                          : mode;
    CommInterfaceEncodingView view;
    view.headline = QStringLiteral("<b>通信接口名称：</b>%1<br><b>类型：</b>%2<br><b>编码长度：</b>%3 字节")
                        .arg(record.value(QStringLiteral("name")).toString().toHtmlEscaped(), type.toHtmlEscaped(),
                             QString::number(encoded.bytes.size()));
    view.hex = commInterfaceHexText(encoded.bytes);
    // A record the encoder refuses has no bytes; say why rather than that
    // the bytes are too short.
    view.explanation = encoded.ok() ? explain(encoded.bytes, mode == QStringLiteral("can")) : encoded.error;
    return view;
}
