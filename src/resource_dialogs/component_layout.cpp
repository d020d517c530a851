/*
 * Converts the boxes of a component's layout between LayoutItem values and JSON, and supplies the
 * rules the editor needs around them. layoutToJson and itemsFromJson are counterparts built on
 * itemToJson and itemFromJson, with the background path read separately by backgroundPathOf.
 * Loaded ids feed nextRegisterNumber, whose result goes into registerId and proposedRegisterName.
 * The functions keep no layout state between calls.
 */
#include "resource_dialogs/component_layout.h"

#include "resources/base_actuator.h"
#include "resources/base_sensor.h"

#include <QDir>
#include <QJsonArray>
#include <QRegularExpression>

#include <limits>

namespace componentlayout {

namespace {

struct TypeTexts {
    const char* letter;
    const char* tag;
};
// The type number is the index into this table, so the rows must stay in the order of ItemType.
const TypeTexts kTypeTexts[] = {
    {"A", "[执行器]"},
    {"S", "[传感器]"},
    {"R", "[寄存器]"},
};

const TypeTexts* textsOf(int type)
{
    // The type is a plain int that may come straight from stored JSON. A 7 ends here as null,
    // which the callers turn into an empty string, instead of indexing past the table.
    if (type < ACTUATOR || type > REGISTER)
        return nullptr;
    return &kTypeTexts[type];
}

} // namespace

QString boxLetter(int type)
{
    const TypeTexts* texts = textsOf(type);
    return texts ? QString::fromUtf8(texts->letter) : QString();
}

QString listTag(int type)
{
    const TypeTexts* texts = textsOf(type);
    return texts ? QString::fromUtf8(texts->tag) : QString();
}

QString listText(const LayoutItem& item)
{
    // Passing both texts in one arg() call replaces them in a single pass, so a name that contains
    // "%1" is shown unchanged.
    return QStringLiteral("%1 %2").arg(listTag(item.type), item.name);
}

QJsonObject itemToJson(const LayoutItem& item)
{
    QJsonObject object;
    object.insert(QStringLiteral("type"), item.type);
    object.insert(QStringLiteral("id"), item.id);
    object.insert(QStringLiteral("name"), item.name);
    object.insert(QStringLiteral("deviceType"), item.deviceType);
    object.insert(QStringLiteral("description"), item.description);
    object.insert(QStringLiteral("x"), item.position.x());
    object.insert(QStringLiteral("y"), item.position.y());
    return object;
}

LayoutItem itemFromJson(const QJsonValue& value)
{
    const QJsonObject object = value.toObject();
    LayoutItem item;
    // Falling back to ACTUATOR covers a missing or non-numeric type. A whole number outside the
    // enumeration is kept, so it survives a load and save.
    item.type = object.value(QLatin1String("type")).toInt(ACTUATOR);
    item.id = object.value(QLatin1String("id")).toString();
    item.name = object.value(QLatin1String("name")).toString();
    item.deviceType = object.value(QLatin1String("deviceType")).toString();
    item.description = object.value(QLatin1String("description")).toString();
    item.position = QPointF(object.value(QLatin1String("x")).toDouble(0), object.value(QLatin1String("y")).toDouble(0));
    return item;
}

QJsonObject layoutToJson(const QList<LayoutItem>& items, const QString& backgroundPath, bool hasBackground)
{
    QJsonObject layout;
    if (hasBackground)
        layout.insert(QStringLiteral("hasBackground"), true);
    QJsonArray array;
    for (const LayoutItem& item : items)
        array.append(itemToJson(item));
    layout.insert(QStringLiteral("items"), array);
    layout.insert(QStringLiteral("backgroundImage"), backgroundPath);
    return layout;
}

QList<LayoutItem> itemsFromJson(const QJsonObject& layout)
{
    QList<LayoutItem> items;
    for (const QJsonValue& element : layout.value(QLatin1String("items")).toArray())
        items.append(itemFromJson(element));
    return items;
}

QString backgroundPathOf(const QJsonObject& layout)
{
    return layout.value(QLatin1String("backgroundImage")).toString();
}

QString registerId(int number)
{
    return QStringLiteral("register_%1").arg(number);
}

QString proposedRegisterName(int number)
{
    return QStringLiteral("寄存器_%1").arg(number);
}

int nextRegisterNumber(const QList<LayoutItem>& items, int current)
{
    // The anchors demand the full id: "register_5a" and "my_register_5" do not count.
    static const QRegularExpression registerPattern(QStringLiteral("^register_(\\d+)$"));
    int next = current;
    for (const LayoutItem& item : items) {
        const QRegularExpressionMatch match = registerPattern.match(item.id);
        if (!match.hasMatch())
            continue;
        bool ok = false;
        const int number = match.captured(1).toInt(&ok);
        // With current 1 and the ids register_3 and register_7, next goes to 4 and then 8. Digits
        // too large for int leave ok false, and the largest int is skipped because adding 1 would
        // overflow.
        if (ok && number < std::numeric_limits<int>::max() && number >= next)
            next = number + 1;
    }
    return next;
}

QList<Candidate> candidatesFromRecords(int type, const QList<ComponentConfigDialog::DeviceConfig>& records)
{
    QList<Candidate> candidates;
    for (const ComponentConfigDialog::DeviceConfig& record : records) {
        QString typeName;
        // A type other than SENSOR is handled as an actuator. The device is created just to ask
        // for its type text.
        if (type == SENSOR) {
            const auto sensor = BaseSensor::createSensor(BaseSensor::stringToSensorType(record.type), record.id, record.name);
            typeName = sensor->getTypeString();
        } else {
            const auto actuator =
                BaseActuator::createActuator(BaseActuator::stringToActuatorType(record.type), record.id, record.name);
            typeName = actuator->getTypeString();
        }
        candidates.append({record.id, QStringLiteral("%1 (%2)").arg(record.name, typeName)});
    }
    return candidates;
}

BackgroundPath resolveBackgroundPath(const QString& path, const QString& projectFolder)
{
    // A scheme of two letters or more ("http:", "file:", "smb:") is a URL;
    // one letter is a drive.
    static const QRegularExpression urlScheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    BackgroundPath result;
    const QString text = path.trimmed();
    // Windows takes both slashes as separators, so the four pairings of two leading slashes are
    // checked, mixed ones included.
    const bool unc = text.startsWith(QLatin1String("\\\\")) || text.startsWith(QLatin1String("//"))
                     || text.startsWith(QLatin1String("/\\")) || text.startsWith(QLatin1String("\\/"));
    if (text.isEmpty() || unc || urlScheme.match(text).hasMatch()) {
        // The message quotes the path as it was passed in, before trimming.
        result.refusal = QStringLiteral("背景图片只能使用本机路径（相对于项目文件夹或绝对路径），已忽略: %1").arg(path);
        return result;
    }
    // An absolute path passes through absoluteFilePath() without the base. A relative one is
    // joined to it: "img/../bg.png" with the folder "/p" becomes "/p/bg.png". Without a project
    // folder the current directory is the base.
    const QDir base(projectFolder.isEmpty() ? QDir::currentPath() : projectFolder);
    result.accepted = true;
    result.filePath = QDir::cleanPath(base.absoluteFilePath(text));
    return result;
}

} // namespace componentlayout
