/*
 * Turns RapidJSON error codes into Chinese messages by searching a fixed table, with a numbered
 * fallback for a code the table lacks. The message for a NUL byte stands outside the table and is
 * asked for separately.
 */
#include "graph/json_parse_reason.h"

namespace graphjson {

namespace {

struct Reason {
    rapidjson::ParseErrorCode code;
    const char* text;   // UTF-8
};

// Each code has one row. The texts are plain char literals read by fromUtf8(), so the compiler
// must emit them as UTF-8.
const Reason kReasons[] = {
    {rapidjson::kParseErrorNone, "没有错误"},
    {rapidjson::kParseErrorDocumentEmpty, "文件内容为空"},
    {rapidjson::kParseErrorDocumentRootNotSingular, "根值之后还有其他内容"},
    {rapidjson::kParseErrorValueInvalid, "无效的值"},
    {rapidjson::kParseErrorObjectMissName, "对象成员缺少名称"},
    {rapidjson::kParseErrorObjectMissColon, "对象成员的名称后缺少冒号"},
    {rapidjson::kParseErrorObjectMissCommaOrCurlyBracket, "对象成员后缺少逗号或“}”"},
    {rapidjson::kParseErrorArrayMissCommaOrSquareBracket, "数组元素后缺少逗号或“]”"},
    {rapidjson::kParseErrorStringUnicodeEscapeInvalidHex, "字符串中 \\u 转义后的十六进制数字不正确"},
    {rapidjson::kParseErrorStringUnicodeSurrogateInvalid, "字符串中的代理对无效"},
    {rapidjson::kParseErrorStringEscapeInvalid, "字符串中的转义字符无效"},
    {rapidjson::kParseErrorStringMissQuotationMark, "字符串缺少结束引号"},
    {rapidjson::kParseErrorStringInvalidEncoding, "字符串的编码无效"},
    {rapidjson::kParseErrorNumberTooBig, "数字太大，无法存为双精度数"},
    {rapidjson::kParseErrorNumberMissFraction, "数字缺少小数部分"},
    {rapidjson::kParseErrorNumberMissExponent, "数字缺少指数部分"},
    {rapidjson::kParseErrorTermination, "解析被中止"},
    {rapidjson::kParseErrorUnspecificSyntaxError, "语法错误"},
};

} // namespace

QString parseErrorReason(rapidjson::ParseErrorCode code)
{
    for (const Reason& reason : kReasons) {
        if (reason.code == code)
            return QString::fromUtf8(reason.text);
    }
    // A code without a row, such as one added by another RapidJSON release, still gives a message
    // with its number.
    return QStringLiteral("未知的解析错误（代码 %1）").arg(int(code));
}

QString nulByteReason()
{
    return QStringLiteral("文件中含有空字符 NUL");
}

} // namespace graphjson
