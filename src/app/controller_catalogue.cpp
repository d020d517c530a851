/*
 * Reads the controller models from a JSON file and turns one model into rows of plain text for
 * display. A caller takes the path from catalogueFilePath, hands it to loadModels and passes one
 * array element to detailsOf, which builds the sections through modelField and the axis helpers.
 * Bad or absent data ends as an empty array, an empty text or no axis table. The installed path
 * source is the one state that can change between calls.
 */
#include "app/controller_catalogue.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QVariant>

#include <algorithm>

namespace catalogue {

namespace {

// Function-local, so the source exists on first use, whatever the order in which static objects
// are built.
PathSource& pathSource()
{
    static PathSource source;
    return source;
}

const QStringList& axisKeys()
{
    static const QStringList keys{QStringLiteral("正限位"), QStringLiteral("负限位"), QStringLiteral("零点"),
                                  QStringLiteral("脉冲"), QStringLiteral("方向")};
    return keys;
}

// The n per-axis entries of one axis key.
QStringList axisEntries(const QJsonValue& value, int axes)
{
    const QString text = value.isString() ? value.toString().trimmed() : QString();
    QStringList entries;
    // A lone 无 stands for all axes: with 3 axes it gives three entries 无, while "X0,X1" gives X0,
    // X1 and an empty text.
    if (text == QStringLiteral("无")) {
        for (int i = 0; i < axes; ++i)
            entries << text;
        return entries;
    }
    const QStringList parts = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (int i = 0; i < axes; ++i)
        entries << (i < parts.size() ? parts.at(i) : QString());
    return entries;
}

// "轴数" counts only as an integer number above 0.
int axisCount(const QJsonObject& model)
{
    const QJsonValue value = model.value(QStringLiteral("轴数"));
    if (!value.isDouble())
        return 0;
    const double number = value.toDouble();
    // The cast drops the fraction, so 2.5 becomes 2, differs and counts as 0, while 4.0 passes as
    // 4. The cap bounds the rows a file can ask for.
    if (number != double(qint64(number)) || number < 1 || number > 1000)
        return 0;
    return int(number);
}

AxisTable axisTable(const QJsonObject& model, int axes)
{
    const QJsonObject perAxis = model.value(QStringLiteral("轴")).toObject();
    QList<QStringList> kept;
    AxisTable table;
    table.columns << QStringLiteral("轴");
    for (const QString& key : axisKeys()) {
        const QStringList entries = axisEntries(perAxis.value(key), axes);
        // A key without text for any axis gets no column. Both lists grow together, so entry k of
        // kept belongs to column k + 1.
        const bool any = std::any_of(entries.begin(), entries.end(),
                                     [](const QString& entry) { return !entry.trimmed().isEmpty(); });
        if (!any)
            continue;
        table.columns << key;
        kept << entries;
    }
    for (int i = 0; i < axes; ++i) {
        QStringList row{QStringLiteral("%1 轴").arg(i + 1)};
        for (const QStringList& entries : kept)
            row << entries.at(i);
        table.rows << row;
    }
    return table;
}

} // namespace

void setPathSource(PathSource source)
{
    pathSource() = std::move(source);
}

QString catalogueFilePath()
{
    if (pathSource())
        return pathSource()();
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + ModelCatalogFile;
}

QJsonArray loadModels(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QJsonArray();
    // Broken JSON gives a null document, which fails isObject just as a top-level array does.
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isObject())
        return QJsonArray();
    return document.object().value(QStringLiteral("型号列表")).toArray();
}

QString modelCode(const QJsonValue& model)
{
    return model.toObject().value(QStringLiteral("型号")).toString();
}

QString modelField(const QJsonObject& model, const QString& section, const QString& key)
{
    // A section that is absent or no object becomes an empty object, so its keys read as undefined
    // and give an empty text.
    const QJsonObject holder = section.isEmpty() ? model : model.value(section).toObject();
    const QJsonValue value = holder.value(key);
    if (value.isUndefined() || value.isNull())
        return QString();
    // Going through QVariant lets numbers in as well: 24 becomes "24".
    return value.toVariant().toString().trimmed();
}

// 16 and NPN give "16 点（NPN）"; two empty texts give an empty one, which sectionShown counts as no
// value.
QString formatPoints(const QString& points, const QString& type)
{
    if (points.isEmpty())
        return type;
    QString text = points + QStringLiteral(" 点");
    if (!type.isEmpty())
        text += QStringLiteral("（") + type + QStringLiteral("）");
    return text;
}

QList<FieldRow> axisNoteRows(const QString& notes)
{
    QList<FieldRow> rows;
    for (const QString& raw : notes.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        // The first full-width colon splits the line, and an ASCII one counts only without it:
        // "a:b：c" gives label a:b and value c. A line that starts with the colon found stays
        // whole, without a label.
        int colon = line.indexOf(QStringLiteral("："));
        if (colon < 0)
            colon = line.indexOf(QLatin1Char(':'));
        if (colon > 0)
            rows << FieldRow{line.left(colon).trimmed(), line.mid(colon + 1).trimmed()};
        else
            rows << FieldRow{QString(), line};
    }
    return rows;
}

ModelDetails detailsOf(const QJsonValue& value)
{
    ModelDetails details;
    const QJsonObject model = value.toObject();
    const int axes = axisCount(model);
    if (axes > 0) {
        details.hasAxisTable = true;
        details.axes = axisTable(model, axes);
    }
    const auto field = [&model](const char* section, const char* key) {
        return modelField(model, QString::fromUtf8(section), QString::fromUtf8(key));
    };
    details.axisNotes = axisNoteRows(field("", "轴参数说明"));
    // These rows are there even without a value, so whether to show the section is for
    // sectionShown to tell.
    details.communication = {
        {QStringLiteral("通信端口"), field("", "通信端口")},
        {QStringLiteral("CAN 扩展"), field("", "CAN扩展")},
        {QStringLiteral("模拟量输入"), field("模拟量", "模拟量输入")},
        {QStringLiteral("模拟量输出"), field("模拟量", "模拟量输出")},
    };
    details.inputPower = {{QString(), field("", "输入电源")}};
    details.normalIo = {
        {QStringLiteral("输入"), formatPoints(field("普通IO", "输入点位"), field("普通IO", "输入类型"))},
        {QStringLiteral("输出"), formatPoints(field("普通IO", "输出点位"), field("普通IO", "输出类型"))},
        {QStringLiteral("输出功率"), field("普通IO", "输出功率")},
    };
    details.highSpeedIo = {
        {QStringLiteral("输入"), field("高速IO", "高速输入")},
        {QStringLiteral("输出"), field("高速IO", "高速输出")},
    };
    return details;
}

bool sectionShown(const QList<FieldRow>& rows)
{
    return std::any_of(rows.begin(), rows.end(), [](const FieldRow& row) { return !row.value.isEmpty(); });
}

} // namespace catalogue
